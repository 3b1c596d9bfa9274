#include "game/game.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/particle_system.h"
#include "gameplay/area_controller.h"
#include "gameplay/build_list.h"
#include "gameplay/level_file.h"
#include "gameplay/level_manager.h"
#include "gameplay/money_creater.h"
#include "gameplay/node_controller.h"
#include "gameplay/sample_level.h"
#include "screens/effects_director.h"
#include "screens/game_sounds.h"
#include "screens/level_screens.h"

namespace game {

namespace {

// Boot, World 0 and World 1, each level with every higher layer's part of it.
bool InstallBuildList(eng::Engine& engine, std::string* error) {
  BuildListOptions options;
  options.levelAddOns.push_back(screen_prefabs::AddLevelScreens);
  std::optional<std::vector<eng::SceneDef>> scenes = MakeGameBuildList(error, std::move(options));
  if (!scenes) {
    std::vector<eng::SceneDef> boot;
    boot.push_back({"Boot", [](eng::Scene&) {}});
    engine.SetBuildList(std::move(boot));
    return false;
  }
  engine.SetBuildList(std::move(*scenes));
  return true;
}

}  // namespace

bool Install(eng::Engine& engine, const InstallOptions& options, std::string* error) {
  if (!options.scenes.empty()) {
    engine.SetBuildList(options.scenes);
    return true;
  }
  if (!options.sampleLevelFile.empty()) {
    std::optional<SampleLevelDef> def = ::LoadSampleLevel(options.sampleLevelFile, error);
    if (!def) return false;
    engine.SetBuildList(SampleLevelScenes(std::move(*def)));
    return true;
  }
  return InstallBuildList(engine, error);
}

std::vector<eng::SceneDef> SampleLevelScenes(SampleLevelDef def) {
  std::vector<eng::SceneDef> scenes;
  std::string name = def.name;
  scenes.push_back({std::move(name), [def = std::move(def)](eng::Scene&) { BuildSampleLevel(def); }});
  return scenes;
}

std::optional<SampleLevelDef> LoadSampleLevel(const std::string& path, std::string* error) {
  return ::LoadSampleLevel(path, error);
}

void AddEffects(eng::Engine& engine, eng::AudioMixer* mixer) {
  const GameSounds sounds = mixer ? GameSounds::Make(*mixer) : GameSounds{};
  engine.AddSceneLoaded([sounds](eng::Scene&, eng::LoadSceneMode) {
    eng::GameObject* go = eng::GameObject::Create("Effects");
    go->AddComponent<eng::ParticleSystem>();
    go->AddComponent<EffectsDirector>()->sounds = sounds;
  });
}

int FillPiles(eng::Engine& engine, int items) {
  constexpr float kDt = 1.0f / 60.0f;
  for (int i = 0; i < 600 && !LevelManager::Instance(); ++i) engine.Step(kDt);
  for (int i = 0; i < 5; ++i) engine.Step(kDt);
  if (LevelManager* level = LevelManager::Instance())
    for (auto& node : level->nodeControllers)
      if (node)
        for (auto& area : node->areas)
          if (area) area->InitUnlock();
  engine.Step(kDt);
  std::vector<MoneyCreater*> creaters = engine.FindObjectsOfType<MoneyCreater>();
  if (creaters.empty()) return 0;
  for (MoneyCreater* c : creaters) c->max = items;
  for (int n = 0; n < items; ++n) creaters[static_cast<size_t>(n) % creaters.size()]->CreatMoney();
  // Full piles: the generators wait, as they do once nobody collects.
  int laid = 0;
  for (MoneyCreater* c : creaters) {
    c->max = static_cast<int32_t>(c->moneyStack.size());
    laid += c->max;
  }
  for (int i = 0; i < 5; ++i) engine.Step(kDt);
  return laid;
}

}  // namespace game
