/*
 * Connects the game to the engine. Install loads the boot definition, prepares the ads, chooses
 * one source of scenes and gives the engine its build list, with the service objects added to the
 * first scene. The scenes are passed as build functions, so their content is made when those run
 * and not during Install. AddEffects hooks into scene loading instead, and FillPiles steps the
 * engine itself until a level exists and then loads it with money.
 */
#include "game/game.h"

#include <memory>

#include "ads/rewarded_ads_button_self_check.h"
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
#include "screens/boot_file.h"
#include "screens/game_init.h"
#include "screens/effects_director.h"
#include "screens/game_sounds.h"
#include "screens/level_screens.h"
#include "services.h"

namespace game {

namespace {

// The screens' part of a level, its upgrade rows' ad buttons enabled only while a rewarded ad is
// ready (the ads layer sits above the screens, so it is attached here).
void AddLevelScreensWithAdButtons(const LevelDef& def, BuiltLevel& level) {
  screen_prefabs::LevelScreens screens = screen_prefabs::BuildLevelScreens(def, level);
  eng::BuildScope scope;
  // Rows without an ad button are skipped; each of the others gets a checker on the button's own
  // object, pointed at that button.
  for (const screen_prefabs::UpgradeRowParts& row : screens.upgradePanel.rows)
    if (row.adsUp) row.adsUp->gameObject().AddComponent<RewardedAdsButtonSelfCheck>()->_adButton = row.adsUp;
}

// Boot, World 0 and World 1, each level with every higher layer's part of it.
std::optional<std::vector<eng::SceneDef>> GameBuildList(std::shared_ptr<const BootDef> boot, bool skipBoot,
                                                        std::function<void(const std::string&)> onLevelFileError,
                                                        std::string* error) {
  BuildListOptions options;
  options.boot = BootScene(std::move(boot), skipBoot);
  options.onLevelFileError = std::move(onLevelFileError);
  options.levelAddOns.push_back(AddLevelScreensWithAdButtons);
  return MakeGameBuildList(error, std::move(options));
}

}  // namespace

// Explicit scenes win over a sample level file, which wins over the full game build list. Boot
// data and ads must both be ready before any of the three is considered.
bool Install(eng::Engine& engine, const InstallOptions& options, std::string* error) {
  GameInit::keepLogInRelease = options.keepLog;
  std::optional<std::vector<eng::SceneDef>> scenes;
  std::optional<BootDef> boot = LoadBootFile(BootFilePath(), error);
  // After a failed load this holds an empty BootDef, so the shared pointer is never null; the
  // environment is applied only to a definition that was loaded.
  auto def = std::make_shared<const BootDef>(boot ? WithEnvironment(std::move(*boot)) : BootDef{});
  // Ads are not prepared after a boot failure, which keeps the boot file's message in error.
  std::optional<PreparedAds> ads = boot ? PrepareAds(options.ads, error) : std::nullopt;
  if (!boot || !ads) {
    // Nothing to boot into: a bare boot scene, so the engine still has a scene to show.
  } else if (!options.scenes.empty()) {
    scenes = options.scenes;
  } else if (!options.sampleLevelFile.empty()) {
    if (std::optional<SampleLevelDef> sample = ::LoadSampleLevel(options.sampleLevelFile, error))
      scenes = SampleLevelScenes(std::move(*sample));
    else
      return false;
  } else {
    scenes = GameBuildList(def, options.skipBoot, options.onLevelFileError, error);
  }
  // Failed boot data, failed ads and a failed build list all arrive here. The result is still
  // false although the engine receives a scene.
  if (!scenes) {
    std::vector<eng::SceneDef> bare;
    bare.push_back({"Boot", [](eng::Scene&) {}});
    engine.SetBuildList(std::move(bare));
    return false;
  }
  // The first scene holds the service objects, whichever scene it is.
  scenes->front().build = WithServices(std::move(scenes->front().build), def, std::move(*ads), options.debugPanel);
  engine.SetBuildList(std::move(*scenes));
  return true;
}

std::vector<eng::SceneDef> SampleLevelScenes(SampleLevelDef def) {
  std::vector<eng::SceneDef> scenes;
  // Copied out first because def itself is moved into the closure that builds the scene.
  std::string name = def.name;
  scenes.push_back({std::move(name), [def = std::move(def)](eng::Scene&) { BuildSampleLevel(def); }});
  return scenes;
}

std::optional<SampleLevelDef> LoadSampleLevel(const std::string& path, std::string* error) {
  // The leading :: selects the global function; without it this wrapper would call itself.
  return ::LoadSampleLevel(path, error);
}

void AddEffects(eng::Engine& engine, eng::AudioMixer* mixer) {
  const GameSounds sounds = mixer ? GameSounds::Make(*mixer) : GameSounds{};
  // The sounds are captured by value because the callback outlives this call. It runs for each
  // loaded scene and makes a new Effects object there.
  engine.AddSceneLoaded([sounds](eng::Scene&, eng::LoadSceneMode) {
    eng::GameObject* go = eng::GameObject::Create("Effects");
    go->AddComponent<eng::ParticleSystem>();
    go->AddComponent<EffectsDirector>()->sounds = sounds;
  });
}

int FillPiles(eng::Engine& engine, int items) {
  constexpr float kDt = 1.0f / 60.0f;
  // Waits at most 600 steps of 1/60 second, ten simulated seconds, for a level manager. If none
  // appears, the unlocking below is skipped.
  for (int i = 0; i < 600 && !LevelManager::Instance(); ++i) engine.Step(kDt);
  for (int i = 0; i < 5; ++i) engine.Step(kDt);
  if (LevelManager* level = LevelManager::Instance())
    for (auto& node : level->nodeControllers)
      if (node)
        for (auto& area : node->areas)
          if (area) area->InitUnlock();
  engine.Step(kDt);
  // Searched only after the areas are unlocked and a step has run, so creaters that come into play
  // through unlocking can be found.
  std::vector<MoneyCreater*> creaters = engine.FindObjectsOfType<MoneyCreater>();
  if (creaters.empty()) return 0;
  // Each cap is raised to the whole total, so no cap is lower than the number of calls that
  // creater gets below.
  for (MoneyCreater* c : creaters) c->max = items;
  // Deals the items out in turn: 7 items over 3 creaters make 3, 2 and 2 calls.
  for (int n = 0; n < items; ++n) creaters[static_cast<size_t>(n) % creaters.size()]->CreatMoney();
  // Full piles: the generators wait, as they do once nobody collects.
  int laid = 0;
  for (MoneyCreater* c : creaters) {
    c->max = static_cast<int32_t>(c->moneyStack.size());
    // Sums what the stacks really hold, not the calls made, so the result can differ from items.
    laid += c->max;
  }
  for (int i = 0; i < 5; ++i) engine.Step(kDt);
  return laid;
}

}  // namespace game
