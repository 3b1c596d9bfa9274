/*
 * Wraps a level definition as a build list of one scene that carries its own definition.
 */
#include "sim_scenes.h"

namespace app {

std::vector<eng::SceneDef> SampleLevelScenes(SampleLevelDef def) {
  std::vector<eng::SceneDef> scenes;
  // Copied first, because def is moved into the lambda below.
  std::string name = def.name;
  scenes.push_back({std::move(name), [def = std::move(def)](eng::Scene&) { BuildSampleLevel(def); }});
  return scenes;
}

}  // namespace app
