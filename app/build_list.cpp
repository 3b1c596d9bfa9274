/*
 * Hands the engine the game's scenes with the level screens as an add-on, or one empty boot scene
 * when the list cannot be made.
 */
#include "build_list.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "gameplay/build_list.h"
#include "screens/level_screens.h"

namespace app {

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

void InstallBuildList(eng::Engine& engine) {
  std::string error;
  // The failure goes no further than the log: the caller carries on with the boot scene.
  if (!InstallBuildList(engine, &error)) eng::Log::Error("{}", error);
}

}  // namespace app
