#pragma once
// The reader kit: the pieces every reader of outside data is made of (level and boot files, the
// ad network's profile, the ads settings asset, the save record, the remote configuration, the
// preferences). Where a value sits (file and JSON pointer), the one error type, a bounded file
// read, and typed reads of single keys. A read leaves the caller's value alone when the key is
// absent; a key that is present must be of the right type and range. The first bad value stops
// the read with one message naming the file, the JSON path and what was expected, e.g.
//   "world0.json: /nodes/1/areas/0/generator/width: expected an integer of at least 1, got 0".
#include <nlohmann/json.hpp>

#include <glm/glm.hpp>

#include <climits>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <span>
#include <string_view>
#include <vector>

namespace eng {

// Where a value sits: the file it came from and its JSON pointer.
class JsonSite {
 public:
  JsonSite(std::string file, std::string pointer) : file_(std::move(file)), pointer_(std::move(pointer)) {}
  JsonSite Key(std::string_view key) const;
  JsonSite Index(size_t i) const;
  const std::string& file() const { return file_; }
  const std::string& pointer() const { return pointer_; }
  // "file: /path: what"
  std::string Message(std::string_view what) const;

 private:
  std::string file_;
  std::string pointer_;
};

// Thrown by the readers; what() is the one message described above.
class ReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace reader {

// Our files nest a handful of levels; deeper text is refused before anything walks it.
inline constexpr int kMaxDepth = 64;
// The longest quote of a value in a message.
inline constexpr size_t kShownChars = 40;

using Keys = std::span<const std::string_view>;

// A value shown in a message, cut short when long; only the first kShownChars characters of it
// are ever built, so a huge or deeply nested value costs no more to quote than a small one.
std::string Shown(const nlohmann::json& v);
[[noreturn]] void Fail(const JsonSite& site, std::string_view what);

// The object at `site`; throws unless j is an object.
void RequireObject(const nlohmann::json& j, const JsonSite& site);
// An object whose keys all belong to `keys`; keys starting with "_" are comments.
void RequireObjectWith(const nlohmann::json& j, const JsonSite& site, Keys keys);
// Throws unless j holds `key`; `what` says what it should hold.
void Require(const nlohmann::json& j, const JsonSite& site, std::string_view key, std::string_view what);

// Each reads j[key] into out when the key is present (throwing ReadError on a bad value) and
// returns whether it was present.
bool Read(const nlohmann::json& j, const JsonSite& site, std::string_view key, float& out);
bool Read(const nlohmann::json& j, const JsonSite& site, std::string_view key, int32_t& out, int32_t min = INT32_MIN,
          int32_t max = INT32_MAX);
bool Read(const nlohmann::json& j, const JsonSite& site, std::string_view key, bool& out);
bool Read(const nlohmann::json& j, const JsonSite& site, std::string_view key, std::string& out);
bool Read(const nlohmann::json& j, const JsonSite& site, std::string_view key, glm::vec3& out);
bool Read(const nlohmann::json& j, const JsonSite& site, std::string_view key, glm::vec2& out);

// A number from `min` to `max` (above `min` when `aboveMin`): seconds, rates, prices. DBL_MAX as
// `max` leaves it open above; a range read into a float keeps `max` within the float range.
struct NumberRange {
  double min;
  double max;
  bool aboveMin = false;
  bool Holds(double v) const { return (aboveMin ? v > min : v >= min) && v <= max; }
  // "a number from 0 to 3600", "a number above 0 and at most 3600"
  std::string Text() const;
};
bool ReadIn(const nlohmann::json& j, const JsonSite& site, std::string_view key, float& out, NumberRange range);
bool ReadIn(const nlohmann::json& j, const JsonSite& site, std::string_view key, double& out, NumberRange range);
// A vector whose components must all be above 0.
bool ReadPositive(const nlohmann::json& j, const JsonSite& site, std::string_view key, glm::vec3& out);
bool ReadPositive(const nlohmann::json& j, const JsonSite& site, std::string_view key, glm::vec2& out);
// A colour [r, g, b] or [r, g, b, a], each component from 0 to 1.
bool ReadColor(const nlohmann::json& j, const JsonSite& site, std::string_view key, glm::vec4& out);
// An [x, y, z] array that is itself the value at `site` (an entry of a list).
glm::vec3 ReadVec3(const nlohmann::json& v, const JsonSite& site);

// A list at j[key], each entry read by `read(entry, site)`; returns whether the key was present.
template <class T, class F>
bool ReadList(const nlohmann::json& j, const JsonSite& site, std::string_view key, std::vector<T>& out, F read) {
  auto it = j.find(key);
  if (it == j.end()) return false;
  const JsonSite s = site.Key(key);
  if (!it->is_array()) Fail(s, "expected a list, got " + Shown(*it));
  out.clear();
  for (size_t i = 0; i < it->size(); ++i) out.push_back(read((*it)[i], s.Index(i)));
  return true;
}

// The whole text of a file named from outside (a command-line option, an asset), at most
// kMaxStoredFileBytes as for the save file: nullopt and *error when it cannot be read or is
// larger (a device such as /dev/zero included).
std::optional<std::string> ReadFileText(const std::string& path, std::string* error);
std::string NotJsonMessage(const std::string& path, const char* parserMessage);

// The JSON document of a definition file's text, nested at most kMaxDepth deep. Throws ReadError
// (naming `path`) when the text is not JSON, holds a number too large for a double, or nests
// deeper.
nlohmann::json ParseText(std::string_view text, const std::string& path);

// Reads a file's text with `read(json, path)`. Nothing and *error (the one message
// naming the file, the JSON path and the problem) when the text is not JSON or holds a bad value.
template <class Def, class ReadFn>
std::optional<Def> ReadText(std::string_view text, const std::string& path, std::string* error, ReadFn read) {
  try {
    return read(ParseText(text, path), path);
  } catch (const ReadError& e) {
    if (error) *error = e.what();
  }
  return std::nullopt;
}

// The same for the file at `path`, and nothing when it cannot be opened.
template <class Def, class ReadFn>
std::optional<Def> LoadFile(const std::string& path, std::string* error, ReadFn read) {
  std::optional<std::string> text = ReadFileText(path, error);
  if (!text) return std::nullopt;
  return ReadText<Def>(*text, path, error, read);
}

}  // namespace reader

}  // namespace eng
