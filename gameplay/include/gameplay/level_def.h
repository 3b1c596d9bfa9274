#pragma once
// A level as data, the way a designer describes it in assets/levels/world<n>.json: its nodes in
// order, each with its areas (pay zone, generator, finished and white models), its next-node
// price and pay zones, and the models it opens and closes; the starter money spots, the upgrade
// zone, the upgrade rows' base prices, the player's start and the ground. Every field has a
// default, so a file states only what differs (level_file.h lists the keys).
//
// Areas are described in their own frame: the area's position and yaw place it in the world,
// and its parts are given relative to it, so a designer moves an area as one piece. By
// convention an area faces the walkway along its local +z: the pay zone at the area's origin,
// the generator's pile behind it with its pick-up zone on the same spot as the pay zone (the
// pay zone goes away when the area is bought), and the building behind the pile.
#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/mesh_visual.h"
#include "gameplay/prefab_defs.h"

// One primitive of a model, in the model's frame; by default a box of a small building.
struct ModelPartDef : eng::MeshVisualDef {
  ModelPartDef()
      : MeshVisualDef{.shape = eng::MeshShape::Box,
                      .size = {4.0f, 3.0f, 3.0f},
                      .offset = {0.0f, 1.5f, 0.0f},  // the shape's centre
                      .color = {0.85f, 0.55f, 0.35f, 1.0f}} {}
};

// A visible model made of primitives. A solid model blocks the player with one box collider
// around all of its parts.
struct ModelDef {
  std::string name = "Model";
  glm::vec3 position{0.0f};
  float yaw = 0.0f;  // degrees about world up
  std::vector<ModelPartDef> parts{ModelPartDef{}};
  bool solid = true;
};

inline constexpr glm::vec4 kWhiteModelColor{0.96f, 0.96f, 0.96f, 1.0f};

struct AreaDef {
  std::string name = "Area";
  glm::vec3 position{0.0f};
  float yaw = 0.0f;
  // Relative to the area; its cost is required and at least 1 (a price of 0 is never paid).
  PayZoneDef payZone;
  // Relative to the area; always starts switched off (buying the area switches it on).
  GeneratorDef generator;
  // Relative to the area. The white placeholder defaults to the finished model in white.
  ModelDef modle;
  ModelDef whiteModle;
  // Relative to the area: helpers walk through it on their way to the pay zone.
  glm::vec3 aiTarget{0.0f, 0.0f, 0.0f};

  AreaDef();
};

struct NodeDef {
  int32_t id = 0;  // must equal the node's index in the file
  std::string name;  // empty: "Node <id>"
  int32_t nodeBase = 10;
  int32_t nextNodeCost = 0;  // items; 0: the node finishes when its last area is bought
  std::vector<AreaDef> areas;  // at least one
  std::vector<NextNodeZoneDef> nextNodeZones;  // at least one when nextNodeCost > 0
  // Shown when the node opens, and hidden until then; node 0 is open from the start.
  std::vector<ModelDef> openModels;
  // Shown until the node opens (for node 0: never).
  std::vector<ModelDef> closeModels;
  // Helpers the node's staff levels hire, at most this many, appearing here (world).
  int32_t staffCap = 3;
  glm::vec3 staffSpawn{0.0f};
};

struct UpgradeZoneDef {
  glm::vec3 position{0.0f};
  glm::vec3 size{2.5f, 2.0f, 2.5f};
};

// Base prices, in items, of the three player rows of the upgrade panel (the staff and coin rows
// take each node's nodeBase).
struct UpgradeRowsDef {
  int32_t moveSpeed = 10;
  int32_t collectSpeed = 10;
  int32_t carry = 10;
};

struct GroundDef {
  glm::vec2 size{40.0f, 40.0f};  // x, z
  glm::vec2 centre{0.0f, 0.0f};  // x, z
  glm::vec4 color{0.55f, 0.72f, 0.45f, 1.0f};
  // Paved: no lawn is laid, so the renderer's own paving shows (color is not used).
  bool paved = false;
  // A low solid fence along the edges keeps the player on the ground.
  bool fence = true;
};

// How long the default bot (60 frames a second, helpers and upgrades, no ads) should take over
// the level, in minutes of play: the designer's band, which the balance report and the level
// checker hold each run against. Both 0: the level names no band.
struct PacingTargetDef {
  float minMinutes = 0.0f;
  float maxMinutes = 0.0f;
  bool given() const { return maxMinutes > 0.0f; }
  bool Contains(double minutes) const { return !given() || (minutes >= minMinutes && minutes <= maxMinutes); }
};

// The visible camera relative to the follow camera's rig (which stands on the player): where it
// sits and the point it looks at, lookAhead units ahead (+z) of the rig; its lens.
struct CameraDef {
  glm::vec3 offset{0.0f, 21.0f, -13.5f};
  float lookAhead = 7.0f;
  float fieldOfView = 50.0f;  // degrees, vertical
};

struct LevelDef {
  int32_t level = 0;  // the scene is "World <level>"
  int32_t maxUpgradeLevel = 5;
  PlayerDef player;
  HudDef hud;
  GroundDef ground;
  CameraDef camera;
  std::vector<NodeDef> nodes;  // at least one
  std::vector<StarterSpotsDef> starterSpots;
  UpgradeZoneDef upgradeZone;
  UpgradeRowsDef upgradeRows;
  // What every helper of the level is like.
  StaffDef staff;
  // Models that are always there: roads, trees, signs.
  std::vector<ModelDef> decorations;
  PacingTargetDef pacingTarget;

  std::string SceneName() const { return "World " + std::to_string(level); }
};

inline AreaDef::AreaDef() {
  payZone.name = "BuyArea";
  generator.name = "MoneyArea";
  generator.position = glm::vec3(0.0f, 0.0f, -3.0f);
  generator.zoneOffset = glm::vec3(0.0f, 0.0f, 3.0f);
  generator.active = false;
  modle.name = "Modle";
  modle.position = glm::vec3(0.0f, 0.0f, -6.5f);
  whiteModle = modle;
  whiteModle.name = "WhiteModle";
  for (ModelPartDef& p : whiteModle.parts) p.color = kWhiteModelColor;
}

// A small level of loose prefabs (sample_level.h): the player and HUD, generators with their
// pick-up zones, starter money spots and area pay zones, but no areas or nodes.
struct SampleLevelDef {
  std::string name = "Sample";
  PlayerDef player;
  HudDef hud;
  int32_t maxUpgradeLevel = 5;
  // Upgrade levels applied before the first frame, as a level start would from the save record.
  int32_t moveSpeedLevel = 0;
  int32_t collectSpeedLevel = 0;
  int32_t carryLevel = 0;
  int32_t coinLevel = 0;
  std::vector<GeneratorDef> generators;
  std::vector<StarterSpotsDef> starterSpots;
  std::vector<PayZoneDef> payZones;
};
