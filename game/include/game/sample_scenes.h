#pragma once
// The game's level files and sample levels, in the gameplay layer's definitions: the reader of a
// level file (for the designer's tools), and sample levels (loose prefabs of the carrying loop)
// for tests and `sim --sample-level`.
#include <optional>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "gameplay/level_def.h"

namespace game {

// The game's reader of a level file: nothing and *error on a file that cannot be used.
std::optional<LevelDef> LoadLevel(const std::string& path, std::string* error);
// A designer's check of a level file (gameplay/level_checker.h): every problem found, each a
// message naming the file and the JSON path; `def` gets the level when there is none.
std::vector<std::string> CheckLevelFile(const std::string& path, std::optional<LevelDef>* def);

// A build list of one sample level.
std::vector<eng::SceneDef> SampleLevelScenes(SampleLevelDef def);
// Reads a sample level file; nothing and *error on failure.
std::optional<SampleLevelDef> LoadSampleLevel(const std::string& path, std::string* error);

}  // namespace game
