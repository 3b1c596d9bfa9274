#pragma once
// The scenes a headless run can play besides the game's own build list: a sample level (the
// loose prefabs of the carrying loop, without areas or nodes), read from a file.
#include <string>
#include <vector>

#include "engine/scene.h"
#include "gameplay/sample_level.h"

namespace app {

// A build list of the one level.
std::vector<eng::SceneDef> SampleLevelScenes(SampleLevelDef def);

}  // namespace app
