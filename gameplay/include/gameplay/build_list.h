#pragma once
// The scenes of the game in build order: Boot (index 0), World 0 (1), World 1 (2). The level
// files are read and checked beside the game, each on a thread of its own that the build list
// starts (reading both on the main thread was most of the start-up, and the parse most of a
// level's load); a scene's first build takes its file's outcome, waiting for it if need be, and
// keeps it for later loads. Every load reads the text again and parses it only when it changed
// since, which is how a designer's edit reaches a reloaded level. A bad
// file still builds nothing of its level: the scene stays empty and the file's message goes to
// onLevelFileError, whose caller ends the run with it.
#include <functional>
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
  // Called, with the message naming the file, when a level scene is built from a file that
  // cannot be used (on every such load). Empty: the message is logged as an error.
  std::function<void(const std::string& message)> onLevelFileError;
  // Per level (index 0 = World 0): a designer's file to read instead of the shipped one; an
  // empty entry, or none, keeps the shipped file.
  std::vector<std::string> levelFiles;
  // Every price of every level multiplied by this (price_scale.h).
  float priceScale = 1.0f;
};

// The level files of the game, in build order after the boot scene.
inline constexpr const char* kLevelFiles[] = {"world0.json", "world1.json"};

// The build list over <levelsDir>/world0.json and world1.json (the files are read later, see
// above). Returns the list; *error is kept for callers that check it and is not set.
std::optional<std::vector<eng::SceneDef>> MakeBuildList(const std::string& levelsDir, std::string* error,
                                                        BuildListOptions options = {});
// The same from the assets folder's levels/ (eng::Resources::AssetsDir()).
std::optional<std::vector<eng::SceneDef>> MakeGameBuildList(std::string* error, BuildListOptions options = {});
// The file the game reads for level `index` under these options.
std::string LevelFilePath(const std::string& levelsDir, const BuildListOptions& options, size_t index);
