#include "build_list.h"

#include "engine/engine.h"

namespace app {

void InstallBuildList(eng::Engine& engine) {
  std::vector<eng::SceneDef> scenes;
  // The boot scene is empty until the screens subsystem provides its builder.
  scenes.push_back({"Boot", [](eng::Scene&) {}});
  engine.SetBuildList(std::move(scenes));
}

}  // namespace app
