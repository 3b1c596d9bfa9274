#pragma once
// Scenes for the bot's tests: the sample level's prefabs, plus solid walls to walk around or be
// shut out by.
#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "game/game.h"
#include "game/sample_scenes.h"

namespace bottest {

struct Wall {
  glm::vec3 center;  // on the ground
  glm::vec3 size;
};

inline void BuildWalls(const std::vector<Wall>& walls) {
  eng::BuildScope scope;
  int i = 0;
  for (const Wall& w : walls) {
    eng::GameObject* go = eng::GameObject::Create("Wall " + std::to_string(i++));
    go->transform().SetLocalPosition(w.center);
    auto* box = go->AddComponent<eng::BoxCollider>();
    box->size = w.size;
    box->center = glm::vec3(0.0f, w.size.y * 0.5f, 0.0f);
  }
}

// Four walls enclosing a square of side `side` around `center`.
inline std::vector<Wall> Enclosure(glm::vec3 center, float side) {
  const float h = side * 0.5f, t = 0.4f, y = 3.0f;
  return {{center + glm::vec3(0, 0, h), {side + t, y, t}},
          {center + glm::vec3(0, 0, -h), {side + t, y, t}},
          {center + glm::vec3(h, 0, 0), {t, y, side + t}},
          {center + glm::vec3(-h, 0, 0), {t, y, side + t}}};
}

// A one-scene build list: the sample level and the walls.
inline std::vector<eng::SceneDef> SceneWith(SampleLevelDef def, std::vector<Wall> walls = {}) {
  std::vector<eng::SceneDef> scenes = game::SampleLevelScenes(std::move(def));
  scenes[0].build = [level = scenes[0].build, walls](eng::Scene& scene) {
    level(scene);
    BuildWalls(walls);
  };
  return scenes;
}

// A small level that plays to its end: starter spots, two generators and four pay zones.
inline SampleLevelDef SampleLevel() {
  SampleLevelDef def;
  def.name = "Sample";
  def.player.position = glm::vec3(0.0f);

  StarterSpotsDef spots;
  spots.position = glm::vec3(0.0f, 0.0f, 4.0f);
  spots.spots = {{-1.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.5f, 0.0f, 0.0f}};
  def.starterSpots.push_back(spots);

  for (float x : {-7.0f, 7.0f}) {
    GeneratorDef g;
    g.name = x < 0 ? "Generator West" : "Generator East";
    g.position = glm::vec3(x, 0.0f, 5.0f);
    g.maxBase = 20;
    g.creatSpeedBase = 50;
    def.generators.push_back(g);
  }

  struct Zone {
    const char* name;
    glm::vec3 position;
    int32_t cost;
  };
  for (const Zone& z : {Zone{"BuyArea 1", {-4.0f, 0.0f, -5.0f}, 10}, Zone{"BuyArea 2", {0.0f, 0.0f, -6.0f}, 30},
                        Zone{"BuyArea 3", {4.0f, 0.0f, -5.0f}, 60}, Zone{"BuyArea 4", {0.0f, 0.0f, -12.0f}, 100}}) {
    PayZoneDef p;
    p.name = z.name;
    p.position = z.position;
    p.cost = z.cost;
    def.payZones.push_back(p);
  }
  return def;
}

// A quick level: starter spots, one fast generator, two pay zones.
inline SampleLevelDef QuickLevel() {
  SampleLevelDef def;
  def.name = "Quick";
  StarterSpotsDef spots;
  spots.position = glm::vec3(0.0f, 0.0f, 3.0f);
  spots.spots = {{-1.2f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.2f, 0.0f, 0.0f}};
  def.starterSpots.push_back(spots);
  GeneratorDef g;
  g.name = "Generator";
  g.position = glm::vec3(6.0f, 0.0f, 2.0f);
  g.maxBase = 20;
  g.creatSpeedBase = 100;
  def.generators.push_back(g);
  PayZoneDef a;
  a.name = "Zone A";
  a.position = glm::vec3(-4.0f, 0.0f, -4.0f);
  a.cost = 8;
  PayZoneDef b;
  b.name = "Zone B";
  b.position = glm::vec3(3.0f, 0.0f, -6.0f);
  b.cost = 25;
  def.payZones = {a, b};
  return def;
}

}  // namespace bottest
