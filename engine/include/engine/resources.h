#pragma once
// Resources by path: object templates (builder functions registered under a path) and typed
// assets read from JSON files under the assets' resources folder ("Tarn/AdsSetting" reads
// resources/Tarn/AdsSetting.json).
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace eng {

class GameObject;
class Transform;

class Resources {
 public:
  // Fills a fresh, empty object; its local transform is the template's.
  using TemplateBuilder = std::function<void(GameObject&)>;

  // A registered template, found once by its path so that code that spawns often does not look
  // the path up on every spawn. Registering the path again keeps the id (with the new builder);
  // ClearTemplates ends every id. An empty id names no template.
  struct TemplateId {
    uint32_t index = 0;
    uint32_t epoch = 0;  // ClearTemplates starts a new epoch; 0 is never one
    explicit operator bool() const { return epoch != 0; }
    bool operator==(const TemplateId&) const = default;
  };

  static void RegisterTemplate(std::string_view path, TemplateBuilder builder);
  static bool HasTemplate(std::string_view path);
  static void ClearTemplates();
  // Builds a fresh object from the template; under `parent` when given, keeping the template's
  // local transform. The object is named after the last part of the path. Creation hooks run
  // once the whole object is built. nullptr (and an error log) for an unknown path.
  static GameObject* Instantiate(std::string_view path, Transform* parent = nullptr);
  // The template at `path`; an empty id (and no log) when there is none.
  static TemplateId FindTemplate(std::string_view path);
  // As Instantiate by path; an empty or ended id gives nullptr and an error log.
  static GameObject* Instantiate(TemplateId id, Transform* parent = nullptr);
  // Takes from the heap now, at a level's load, what `count` live instances of each template
  // will need of the engine's object storage (their objects' and components' blocks, their
  // lists and handles), so that making them in play allocates nothing. The figures come from
  // one instance built asleep (inactive, so none of its hooks run) and destroyed at the end of
  // the frame. What is already free counts, so loading the level again takes nothing more.
  struct InstanceCount {
    TemplateId id;
    size_t count = 0;
  };
  static void ReserveInstances(std::span<const InstanceCount> counts);

  // The assets folder: SetAssetsDir's, the engine config's, $STACKYARD_ASSETS_DIR, else the
  // assets/ of the data folder beside the binary (install_layout.h), else ./assets.
  static std::string AssetsDir();
  static void SetAssetsDir(std::string dir);
  // Whole text of assets/resources/<path>.json; nullopt when missing.
  static std::optional<std::string> LoadText(std::string_view path);
  // Parsed JSON of a resource; a missing or malformed file is logged (naming the file and the
  // parser's message) and yields nullopt.
  static std::optional<nlohmann::json> LoadJson(std::string_view path);
  // A typed asset: T must provide `static std::optional<T> FromJson(const nlohmann::json&,
  // std::string* error)`.
  template <class T>
  static std::optional<T> Load(std::string_view path);
};

}  // namespace eng

#include "engine/log.h"

template <class T>
std::optional<T> eng::Resources::Load(std::string_view path) {
  auto j = LoadJson(path);
  if (!j) return std::nullopt;
  std::string error;
  auto v = T::FromJson(*j, &error);
  if (!v) Log::Error("resource '{}' is not valid: {}", path, error);
  return v;
}
