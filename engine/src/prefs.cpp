// The file is one JSON object of key -> value; the JSON type is the preference's type:
//   an integer -> int (must fit 32 bits), a number with a fraction or exponent -> float,
//   a string -> string. Floats are written with a fraction ("2.0") so they read back as
//   floats; the non-finite ones, which JSON has no number for, as {"float": "inf"|"-inf"|"nan"}.
// Anything else makes the whole file unreadable: it is set aside rather than half-loaded, so
// nothing in it is lost by the next save.
#include "engine/prefs.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/engine.h"
#include "engine/json_site.h"
#include "engine/log.h"
#include "engine/services.h"
#include "engine/text_file.h"

namespace eng {
namespace {

using nlohmann::json;

json FloatToJson(float f) {
  if (std::isnan(f)) return json{{"float", "nan"}};
  if (std::isinf(f)) return json{{"float", f > 0 ? "inf" : "-inf"}};
  return json(static_cast<double>(f));
}

std::optional<float> NonFiniteFromJson(const json& j) {
  if (!j.is_object() || j.size() != 1 || !j.contains("float") || !j["float"].is_string())
    return std::nullopt;
  const std::string& s = j["float"].get_ref<const std::string&>();
  if (s == "nan") return std::numeric_limits<float>::quiet_NaN();
  if (s == "inf") return std::numeric_limits<float>::infinity();
  if (s == "-inf") return -std::numeric_limits<float>::infinity();
  return std::nullopt;
}

}  // namespace

PrefsStore::PrefsStore(std::string path) : path_(std::move(path)) { Load(); }

void PrefsStore::Load() {
  RemoveStaleTempFiles(path_);
  const StoredFileRead file = ReadStoredFile(path_);
  if (file.status == StoredFileRead::Status::Missing) return;  // no preferences stored yet

  // A file that cannot be read is kept aside too: the next Save would otherwise replace it.
  std::map<std::string, Value, std::less<>> loaded;
  const std::string problem = file.status == StoredFileRead::Status::Ok
                                  ? Parse(file.text, loaded, std::filesystem::path(path_).filename().string())
                                  : file.problem;
  if (problem.empty()) {
    values_ = std::move(loaded);
    return;
  }
  Log::Warning("preferences file \"{}\" is unreadable ({}); {}; starting with no preferences", path_, problem,
               KeepFileAsideText(path_));
}

std::string PrefsStore::Parse(const std::string& text, std::map<std::string, Value, std::less<>>& loaded,
                              const std::string& file) {
  if (text.empty()) return "the file is empty";
  try {
    const json doc = reader::ParseText(text, file);
    const JsonSite site(file, "");
    if (!doc.is_object()) reader::Fail(site, "expected a JSON object of key -> value, got " + reader::Shown(doc));
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      const json& v = it.value();
      const JsonSite at = site.Key(it.key());
      if (v.is_number_integer()) {
        int32_t i = 0;
        reader::Read(doc, site, it.key(), i);
        loaded.emplace(it.key(), i);
      } else if (v.is_number_float()) {
        float f = 0;
        reader::Read(doc, site, it.key(), f);
        loaded.emplace(it.key(), f);
      } else if (v.is_string()) {
        loaded.emplace(it.key(), v.get<std::string>());
      } else if (auto f = NonFiniteFromJson(v)) {
        loaded.emplace(it.key(), *f);
      } else {
        reader::Fail(at, "expected an integer, a number or a string, got " + reader::Shown(v));
      }
    }
  } catch (const ReadError& e) {
    loaded.clear();
    return e.what();
  }
  return {};
}

int32_t PrefsStore::GetInt(std::string_view key, int32_t defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const auto* v = std::get_if<int32_t>(&it->second);
  return v ? *v : defaultValue;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const auto* v = std::get_if<float>(&it->second);
  return v ? *v : defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = values_.find(key);
  if (it != values_.end())
    if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
  return std::string(defaultValue);
}

void PrefsStore::SetInt(std::string_view key, int32_t value) {
  values_.insert_or_assign(std::string(key), Value(value));
  dirty_ = true;
}

void PrefsStore::SetFloat(std::string_view key, float value) {
  values_.insert_or_assign(std::string(key), Value(value));
  dirty_ = true;
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
  values_.insert_or_assign(std::string(key), Value(std::string(value)));
  dirty_ = true;
}

bool PrefsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefsStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void PrefsStore::DeleteAll() {
  values_.clear();
  dirty_ = true;
}

bool PrefsStore::Save() {
  if (!dirty_) return true;
  json doc = json::object();
  for (const auto& [key, value] : values_) {
    if (const auto* i = std::get_if<int32_t>(&value))
      doc[key] = *i;
    else if (const auto* f = std::get_if<float>(&value))
      doc[key] = FloatToJson(*f);
    else
      doc[key] = std::get<std::string>(value);
  }
  // Bytes that are not UTF-8 cannot be stored in JSON; they are written as U+FFFD.
  std::string text = doc.dump(2, ' ', false, json::error_handler_t::replace);
  text.push_back('\n');
  if (!WriteTextFileAtomic(path_, text)) return false;
  dirty_ = false;
  return true;
}

// --- The facade over the current engine ---

namespace {
PrefsStore& CurrentPrefs() { return Engine::Get().services().prefs(); }
}  // namespace

int32_t Prefs::GetInt(std::string_view key, int32_t d) { return CurrentPrefs().GetInt(key, d); }
float Prefs::GetFloat(std::string_view key, float d) { return CurrentPrefs().GetFloat(key, d); }
std::string Prefs::GetString(std::string_view key, std::string_view d) {
  return CurrentPrefs().GetString(key, d);
}
void Prefs::SetInt(std::string_view key, int32_t v) { CurrentPrefs().SetInt(key, v); }
void Prefs::SetFloat(std::string_view key, float v) { CurrentPrefs().SetFloat(key, v); }
void Prefs::SetString(std::string_view key, std::string_view v) { CurrentPrefs().SetString(key, v); }
bool Prefs::HasKey(std::string_view key) { return CurrentPrefs().HasKey(key); }
void Prefs::DeleteKey(std::string_view key) { CurrentPrefs().DeleteKey(key); }
void Prefs::DeleteAll() { CurrentPrefs().DeleteAll(); }
bool Prefs::Save() { return CurrentPrefs().Save(); }

}  // namespace eng
