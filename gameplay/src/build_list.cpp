#include "gameplay/build_list.h"

#include <fmt/format.h>

#include <future>
#include <memory>

#include "engine/log.h"
#include "engine/resources.h"
#include "gameplay/level_file.h"
#include "gameplay/price_scale.h"

namespace {

// What one read of a level file came to: its text (empty when it could not be read), and the
// level or the file's message.
struct LevelFileRead {
  std::optional<std::string> text;
  std::optional<LevelDef> def;
  std::string error;
};

// Reads and checks the file at `path` as level `index`. Touches nothing but its arguments, so it
// may run beside the game.
LevelFileRead ReadLevelFile(const std::string& path, size_t index, float priceScale, std::optional<std::string> text,
                            std::string readError) {
  LevelFileRead r;
  r.text = std::move(text);
  if (!r.text) {
    r.error = std::move(readError);
    return r;
  }
  r.def = eng::reader::ReadText<LevelDef>(*r.text, path, &r.error,
                                          [](const nlohmann::json& j, const std::string& file) { return ReadLevelDef(j, file); });
  if (r.def && r.def->level != static_cast<int32_t>(index)) {
    r.error = fmt::format("{}: /level: expected {} (the file's place in the build list), got {}", path, index, r.def->level);
    r.def.reset();
  }
  if (r.def) ScalePrices(*r.def, priceScale);
  return r;
}

// One level file: read and parsed beside the game from the moment the build list is made (the
// parse is most of a level's load, which would otherwise hold up the frame that shows the level),
// then read again on every build of its scene and parsed again only when its text changed since;
// the level, or the file's message, kept.
struct LevelFileSlot {
  std::string path;
  size_t index = 0;
  float priceScale = 1.0f;
  bool read = false;
  LevelFileRead last;
#ifndef STACKYARD_SINGLE_THREAD
  std::future<LevelFileRead> early;  // the read begun with the build list, until a build takes it
#endif

  void ReadEarly() {
#ifndef STACKYARD_SINGLE_THREAD
    early = std::async(std::launch::async, [path = path, index = index, priceScale = priceScale] {
      std::string readError;
      std::optional<std::string> text = eng::reader::ReadFileText(path, &readError);
      return ReadLevelFile(path, index, priceScale, std::move(text), std::move(readError));
    });
#endif
  }

  const LevelDef* Get() {
#ifndef STACKYARD_SINGLE_THREAD
    if (early.valid()) {
      last = early.get();
      read = true;
    }
#endif
    std::string readError;
    std::optional<std::string> now = eng::reader::ReadFileText(path, &readError);
    if (!read || now != last.text) last = ReadLevelFile(path, index, priceScale, std::move(now), std::move(readError));
    read = true;
    return last.def ? &*last.def : nullptr;
  }
  const std::string& error() const { return last.error; }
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
    slot->ReadEarly();
    LevelDef named;
    named.level = static_cast<int32_t>(i);  // the file must say so, or it is refused when read
    scenes.push_back({named.SceneName(), [slot, addOns, onError](eng::Scene&) {
                        if (const LevelDef* def = slot->Get()) {
                          BuildLevel(*def, *addOns);
                        } else if (*onError) {
                          (*onError)(slot->error());
                        } else {
                          eng::Log::Error("{}", slot->error());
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
