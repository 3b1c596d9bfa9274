#pragma once
// Preferences: a small key-value store like a phone's, kept in "prefs.json" in the data
// directory. Sets change memory and mark the store dirty; Save() (and the engine's flush at
// pause, quit and shut-down) writes the file atomically.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace eng {

// One store, owned by the engine's Services; tests may use one directly.
class PrefsStore {
 public:
  static constexpr std::string_view kFileName = "prefs.json";

  // Reads the file at once. A file that cannot be read or parsed, or is over
  // kMaxStoredFileBytes, is kept aside as "<path>.bad-<time>" (see KeepFileAside), reported with
  // one warning, and the store starts empty. Temporary files of killed writes are removed first.
  explicit PrefsStore(std::string path);

  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  // Setting a key replaces its value and its type.
  void SetInt(std::string_view key, int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes the file if anything changed since the last write. False (with a warning) when the
  // file could not be written; the values stay in memory and stay dirty.
  bool Save();

  bool dirty() const { return dirty_; }
  const std::string& path() const { return path_; }

 private:
  using Value = std::variant<int32_t, float, std::string>;
  void Load();
  // The first problem ("prefs.json: /volume: expected a 32-bit integer, got 1e12"), or "".
  static std::string Parse(const std::string& text, std::map<std::string, Value, std::less<>>& loaded,
                           const std::string& file);

  std::string path_;
  std::map<std::string, Value, std::less<>> values_;
  bool dirty_ = false;
};

// The current engine's preferences.
class Prefs {
 public:
  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetInt(std::string_view key, int32_t value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static bool Save();
};

}  // namespace eng
