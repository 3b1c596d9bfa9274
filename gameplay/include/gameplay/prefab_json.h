#pragma once
// Reading prefab definitions from level JSON. Every reader fills a definition that starts from
// its defaults, so a key that is absent keeps the default; a key that is present must be of
// the right type and range. The first bad value stops the read with one message naming the
// file, the JSON path and what was expected, e.g.
//   "world0.json: /generators/1/width: expected an integer of at least 1, got 0".
//
// Keys (all optional unless marked):
//   vectors are arrays of numbers: [x, y, z] (or [x, y] for 2D values)
//   player:        position [0,0,0], yaw 0 (degrees), radius 0.4, height 1.8,
//                  carryAnchor [0,1,-0.45], diamondMax 0, hotDogMax 0
//   generator:     name "Generator", position [0,0,0], yaw 0, width 3 (>= 1), length 2 (>= 1),
//                  maxBase 10, creatSpeedBase 20, itemType "Money" ("Money" | "Diamond" |
//                  "HotDog"), itemTemplate "Prefabs/Money", zoneOffset [0,0,2],
//                  zoneSize [2.5,2,2.5] (each > 0), active true
//   starter spots: name "FirstMoneyArea", position [0,0,0], spots [] (list of vectors),
//                  spotSize [1,2,1] (each > 0), itemTemplate "Prefabs/Money"
//   pay zone:      name "BuyArea", position [0,0,0], yaw 0, size [2.5,2,2.5] (each > 0),
//                  cost (required, >= 0, items), moneyPos [0,0.1,0]
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "gameplay/prefab_defs.h"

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
class DefError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace defjson {

// The object at `site`; throws unless j is an object.
void RequireObject(const nlohmann::json& j, const JsonSite& site);
// Each reads j[key] into out when the key is present (throwing DefError on a bad value) and
// returns whether it was present.
bool Read(const nlohmann::json& j, const JsonSite& site, std::string_view key, float& out);
bool Read(const nlohmann::json& j, const JsonSite& site, std::string_view key, int32_t& out, int32_t min = INT32_MIN);
bool Read(const nlohmann::json& j, const JsonSite& site, std::string_view key, bool& out);
bool Read(const nlohmann::json& j, const JsonSite& site, std::string_view key, std::string& out);
bool Read(const nlohmann::json& j, const JsonSite& site, std::string_view key, glm::vec3& out);
bool Read(const nlohmann::json& j, const JsonSite& site, std::string_view key, glm::vec2& out);
bool Read(const nlohmann::json& j, const JsonSite& site, std::string_view key, ItemType& out);
// A vector whose components must all be above 0.
bool ReadPositive(const nlohmann::json& j, const JsonSite& site, std::string_view key, glm::vec3& out);

// The whole text of a definition file; nullopt and *error when it cannot be opened.
std::optional<std::string> ReadFileText(const std::string& path, std::string* error);
std::string NotJsonMessage(const std::string& path, const char* parserMessage);

// Reads a definition file with `read(json, path)`. Nothing and *error (the one message naming
// the file, the JSON path and the problem) when the file cannot be opened, is not JSON, or
// holds a bad value.
template <class Def, class ReadFn>
std::optional<Def> LoadFile(const std::string& path, std::string* error, ReadFn read) {
  std::optional<std::string> text = ReadFileText(path, error);
  if (!text) return std::nullopt;
  try {
    return read(nlohmann::json::parse(*text), path);
  } catch (const nlohmann::json::parse_error& e) {
    if (error) *error = NotJsonMessage(path, e.what());
  } catch (const DefError& e) {
    if (error) *error = e.what();
  }
  return std::nullopt;
}

}  // namespace defjson

PlayerDef ReadPlayerDef(const nlohmann::json& j, const JsonSite& site);
GeneratorDef ReadGeneratorDef(const nlohmann::json& j, const JsonSite& site);
StarterSpotsDef ReadStarterSpotsDef(const nlohmann::json& j, const JsonSite& site);
PayZoneDef ReadPayZoneDef(const nlohmann::json& j, const JsonSite& site);
