#include "gameplay/build_list.h"

#include <fmt/format.h>

#include <memory>

#include "engine/resources.h"
#include "gameplay/level_file.h"

std::optional<std::vector<eng::SceneDef>> MakeBuildList(const std::string& levelsDir, std::string* error,
                                                        BuildListOptions options) {
  std::vector<eng::SceneDef> scenes;
  eng::SceneBuilder boot = options.boot;
  if (!boot) boot = [](eng::Scene&) { eng::SceneManager::LoadScene(1); };
  scenes.push_back({"Boot", std::move(boot)});

  // Shared by every level scene's builder.
  auto addOns = std::make_shared<const std::vector<LevelAddOn>>(std::move(options.levelAddOns));
  for (size_t i = 0; i < std::size(kLevelFiles); ++i) {
    std::optional<LevelDef> def = LoadLevelFile(levelsDir + "/" + kLevelFiles[i], error);
    if (!def) return std::nullopt;
    if (def->level != static_cast<int32_t>(i)) {
      if (error)
        *error = fmt::format("{}/{}: /level: expected {} (the file's place in the build list), got {}", levelsDir,
                             kLevelFiles[i], i, def->level);
      return std::nullopt;
    }
    scenes.push_back({def->SceneName(), [d = std::move(*def), addOns](eng::Scene&) { BuildLevel(d, *addOns); }});
  }
  return scenes;
}

std::optional<std::vector<eng::SceneDef>> MakeGameBuildList(std::string* error, BuildListOptions options) {
  return MakeBuildList(eng::Resources::AssetsDir() + "/levels", error, std::move(options));
}
