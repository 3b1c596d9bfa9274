#include "gameplay/build_list.h"

#include <fmt/format.h>

#include <memory>

#include "engine/log.h"
#include "engine/resources.h"
#include "gameplay/level_file.h"
#include "gameplay/price_scale.h"

namespace {

// One level file: read on the first build of its scene and parsed again only when its text
// changed since; the level, or the file's message, kept.
struct LevelFileSlot {
  std::string path;
  size_t index = 0;
  float priceScale = 1.0f;
  bool read = false;
  std::optional<std::string> text;  // what was parsed; empty when the file could not be read
  std::optional<LevelDef> def;
  std::string error;

  const LevelDef* Get() {
    std::string readError;
    std::optional<std::string> now = eng::reader::ReadFileText(path, &readError);
    if (read && now == text) return def ? &*def : nullptr;
    read = true;
    text = std::move(now);
    def.reset();
    if (!text) {
      error = readError;
      return nullptr;
    }
    def = eng::reader::ReadText<LevelDef>(*text, path, &error,
                                          [](const nlohmann::json& j, const std::string& file) { return ReadLevelDef(j, file); });
    if (def && def->level != static_cast<int32_t>(index)) {
      error = fmt::format("{}: /level: expected {} (the file's place in the build list), got {}", path, index, def->level);
      def.reset();
    }
    if (def) ScalePrices(*def, priceScale);
    return def ? &*def : nullptr;
  }
};

}  // namespace

std::optional<std::vector<eng::SceneDef>> MakeBuildList(const std::string& levelsDir, std::string* /*error*/,
                                                        BuildListOptions options) {
  std::vector<eng::SceneDef> scenes;
  eng::SceneBuilder boot = options.boot;
  if (!boot) boot = [](eng::Scene&) { eng::SceneManager::LoadScene(1); };
  scenes.push_back({"Boot", std::move(boot)});

  // Shared by every level scene's builder.
  auto addOns = std::make_shared<const std::vector<LevelAddOn>>(std::move(options.levelAddOns));
  auto onError = std::make_shared<const std::function<void(const std::string&)>>(std::move(options.onLevelFileError));
  for (size_t i = 0; i < std::size(kLevelFiles); ++i) {
    auto slot = std::make_shared<LevelFileSlot>();
    slot->path = LevelFilePath(levelsDir, options, i);
    slot->index = i;
    slot->priceScale = options.priceScale;
    LevelDef named;
    named.level = static_cast<int32_t>(i);  // the file must say so, or it is refused when read
    scenes.push_back({named.SceneName(), [slot, addOns, onError](eng::Scene&) {
                        if (const LevelDef* def = slot->Get()) {
                          BuildLevel(*def, *addOns);
                        } else if (*onError) {
                          (*onError)(slot->error);
                        } else {
                          eng::Log::Error("{}", slot->error);
                        }
                      }});
  }
  return scenes;
}

std::optional<std::vector<eng::SceneDef>> MakeGameBuildList(std::string* error, BuildListOptions options) {
  return MakeBuildList(eng::Resources::AssetsDir() + "/levels", error, std::move(options));
}

std::string LevelFilePath(const std::string& levelsDir, const BuildListOptions& options, size_t index) {
  if (index < options.levelFiles.size() && !options.levelFiles[index].empty()) return options.levelFiles[index];
  return levelsDir + "/" + kLevelFiles[index];
}
