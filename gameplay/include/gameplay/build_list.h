#pragma once
// The scenes of the game in build order: Boot (index 0), World 0 (1), World 1 (2). The level
// files are read and checked once, here, before any scene exists, so a bad file stops the start
// with its message instead of leaving a half-built level behind.
#include <optional>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "gameplay/level_builder.h"

struct BuildListOptions {
  // The boot scene's builder; empty: a boot scene that goes on to the game scene (index 1) at
  // once.
  eng::SceneBuilder boot;
  // Higher layers' parts of every level scene (see level_builder.h).
  std::vector<LevelAddOn> levelAddOns;
};

// The level files of the game, in build order after the boot scene.
inline constexpr const char* kLevelFiles[] = {"world0.json", "world1.json"};

// Reads <levelsDir>/world0.json and world1.json. On a bad file nothing is returned and *error
// holds its message.
std::optional<std::vector<eng::SceneDef>> MakeBuildList(const std::string& levelsDir, std::string* error,
                                                        BuildListOptions options = {});
// The same from the assets folder's levels/ (eng::Resources::AssetsDir()).
std::optional<std::vector<eng::SceneDef>> MakeGameBuildList(std::string* error, BuildListOptions options = {});
