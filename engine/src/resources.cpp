#include "engine/resources.h"

#include "engine/json_site.h"
#include "engine/text_file.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <vector>

#include "block_pool.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/install_layout.h"
#include "engine/log.h"

namespace eng {

namespace {
// Templates in registration order (an id is an index here); the map finds a path's index.
// A deque, so that an entry stays where it is while its builder registers more templates.
struct TemplateEntry {
  std::string path;
  size_t nameAt = 0;  // the object's name: the part of the path after its last '/'
  Resources::TemplateBuilder builder;
};
struct TemplateTable {
  std::deque<TemplateEntry> entries;
  std::map<std::string, uint32_t, std::less<>> byPath;
  uint32_t epoch = 1;
};
TemplateTable& templates() {
  static TemplateTable t;
  return t;
}
std::string& assetsOverride() {
  static std::string s;
  return s;
}
}  // namespace

void Resources::RegisterTemplate(std::string_view path, TemplateBuilder builder) {
  TemplateTable& t = templates();
  if (auto it = t.byPath.find(path); it != t.byPath.end()) {
    // Only the builder is replaced: the index stays, so ids already handed out now build with the
    // new one.
    t.entries[it->second].builder = std::move(builder);
    return;
  }
  const size_t slash = path.rfind('/');
  // The size before the push is the index the new entry will get, so this must come first.
  t.byPath.emplace(std::string(path), static_cast<uint32_t>(t.entries.size()));
  // For "ui/panel" the slash is at 2 and the name starts at 3; without a slash the whole path is
  // the name.
  t.entries.push_back({std::string(path), slash == std::string_view::npos ? 0 : slash + 1, std::move(builder)});
}

bool Resources::HasTemplate(std::string_view path) { return static_cast<bool>(FindTemplate(path)); }

void Resources::ClearTemplates() {
  TemplateTable& t = templates();
  t.entries.clear();
  t.byPath.clear();
  // The indices will be used again, so the epoch has to tell old ids from new. It skips 0 when it
  // wraps.
  if (++t.epoch == 0) t.epoch = 1;
}

Resources::TemplateId Resources::FindTemplate(std::string_view path) {
  TemplateTable& t = templates();
  auto it = t.byPath.find(path);
  if (it == t.byPath.end()) return {};
  return {it->second, t.epoch};
}

GameObject* Resources::Instantiate(std::string_view path, Transform* parent) {
  const TemplateId id = FindTemplate(path);
  if (!id) {
    Log::Error("no template at resource path '{}'", path);
    return nullptr;
  }
  return Instantiate(id, parent);
}

GameObject* Resources::Instantiate(TemplateId id, Transform* parent) {
  TemplateTable& t = templates();
  if (!id || id.epoch != t.epoch || id.index >= t.entries.size()) {
    Log::Error("Instantiate: the template id names no registered template (templates cleared since it was found?)");
    return nullptr;
  }
  const TemplateEntry& entry = t.entries[id.index];
  Engine& e = Engine::Get();
  // Lives until the return, so it spans creation, the builder and the parenting.
  BuildScope scope;
  GameObject* go = e.CreateObject(std::string_view(entry.path).substr(entry.nameAt));
  entry.builder(*go);  // entries stay put while a builder registers more (a deque)
  // Comes after the builder, which therefore runs before the object is placed under the given
  // parent.
  if (parent) go->transform().SetParent(parent, false);
  return go;
}

void Resources::ReserveInstances(std::span<const InstanceCount> counts) {
  TemplateTable& t = templates();
  Engine& e = Engine::Get();
  BlockPool& pool = ObjectStoragePool();
  // Blocks per size class, objects, components and lists of all the instances together: the
  // pool keeps what is free, so the reservations are summed before they are taken.
  std::array<size_t, BlockPool::kClasses> blocks{};
  size_t objects = 0, handles = 0, componentLists = 0, childLists = 0, room = 0;
  std::vector<GameObject*> walk;
  for (const InstanceCount& want : counts) {
    if (!want.id || want.id.epoch != t.epoch || want.id.index >= t.entries.size() || want.count == 0) continue;
    const TemplateEntry& entry = t.entries[want.id.index];
    std::array<size_t, BlockPool::kClasses> before{};
    for (size_t c = 0; c < before.size(); ++c) before[c] = pool.LiveOfSize((c + 1) * BlockPool::kClassSize);
    GameObject* sample = nullptr;
    {
      BuildScope scope;
      sample = e.CreateObject(std::string_view(entry.path).substr(entry.nameAt));
      sample->SetActive(false);
      entry.builder(*sample);
    }
    for (size_t c = 0; c < blocks.size(); ++c)
      blocks[c] += (pool.LiveOfSize((c + 1) * BlockPool::kClassSize) - before[c]) * want.count;
    walk.assign(1, sample);
    while (!walk.empty()) {
      GameObject* g = walk.back();
      walk.pop_back();
      const size_t components = g->components().size();
      const size_t children = static_cast<size_t>(g->transform().childCount());
      objects += want.count;
      handles += (1 + components) * want.count;
      if (components > 0) componentLists += want.count;
      if (children > 0) childLists += want.count;
      room = std::max({room, components, children});
      for (size_t i = 0; i < children; ++i) walk.push_back(&g->transform().GetChild(static_cast<int>(i))->gameObject());
    }
    Object::Destroy(sample);
  }
  for (size_t c = 0; c < blocks.size(); ++c)
    if (blocks[c] > 0) pool.Reserve((c + 1) * BlockPool::kClassSize, blocks[c]);
  e.ReserveObjectLists(objects, componentLists, childLists, room);
  HandleTable::Reserve(handles);
}

std::string Resources::AssetsDir() {
  if (!assetsOverride().empty()) return assetsOverride();
  if (Engine::Exists() && !Engine::Get().config().assetsDir.empty()) return Engine::Get().config().assetsDir;
  if (const char* env = std::getenv("STACKYARD_ASSETS_DIR"); env && *env) return env;
  // Looked up each time: cheap next to the file read that follows, and a test may move the tree.
  if (std::filesystem::path data = InstallLayout::DataDir(); !data.empty()) return (data / "assets").string();
#ifdef ENG_WEB_ASSETS_DIR
  // A web build has no binary folder to look beside: its page names /assets itself, and its test
  // programs, run by node on this machine's files, read the source tree's.
  return ENG_WEB_ASSETS_DIR;
#else
  return "assets";
#endif
}

void Resources::SetAssetsDir(std::string dir) { assetsOverride() = std::move(dir); }

std::optional<std::string> Resources::LoadText(std::string_view path) {
  const std::string file = AssetsDir() + "/resources/" + std::string(path) + ".json";
  StoredFileRead read = ReadStoredFile(file);
  if (read.status == StoredFileRead::Status::Ok) return std::move(read.text);
  if (read.status != StoredFileRead::Status::Missing) Log::Error("resource '{}' ({}) {}", path, file, read.problem);
  return std::nullopt;
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view path) {
  auto text = LoadText(path);
  if (!text) {
    // LoadText has named a file that is there but unreadable or too large.
    std::error_code ec;
    if (!std::filesystem::exists(AssetsDir() + "/resources/" + std::string(path) + ".json", ec))
      Log::Error("resource '{}' not found under {}/resources", path, AssetsDir());
    return std::nullopt;
  }
  try {
    return reader::ParseText(*text, std::string(path));
  } catch (const ReadError& ex) {
    Log::Error("resource '{}' is not valid: {}", path, ex.what());
    return std::nullopt;
  }
}

}  // namespace eng
