/*
 * Turns parsed JSON into the plain definition structs the prefab builders take. Each reader makes
 * a struct with its defaults and passes every known key through a Read overload, which returns
 * false and leaves the field alone when the key is absent. A value of the wrong type or range
 * throws DefError instead. A JsonSite travels along with the value and grows by one key or index
 * per level, so the error names the file and the exact JSON pointer.
 */
#include "gameplay/prefab_json.h"

#include <fmt/format.h>

#include <climits>
#include <fstream>
#include <sstream>

using nlohmann::json;

namespace {

// JSON pointer escaping of one key.
std::string Escape(std::string_view key) {
  // One pass over the input, so the "~" of an escaped slash is not escaped again: "a/b~c" becomes
  // "a~1b~0c".
  std::string out;
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

// Keeps error messages short: a dump of more than 40 bytes is cut to 37 plus three dots, so the
// result never exceeds 40.
std::string Shown(const json& v) {
  std::string s = v.dump();
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

// Being noreturn, it lets callers use the value right after a failed check without an else branch.
[[noreturn]] void Fail(const JsonSite& site, std::string_view what) { throw DefError(site.Message(what)); }

// The pointer leads into j and is good only while j lives unchanged. A key holding JSON null is
// found, so it fails the type check and does not count as absent.
const json* Find(const json& j, std::string_view key) {
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

}  // namespace

// Returns a longer copy and leaves this site as it is, so one site can serve all keys of an
// object.
JsonSite JsonSite::Key(std::string_view key) const { return JsonSite(file_, pointer_ + "/" + Escape(key)); }
JsonSite JsonSite::Index(size_t i) const { return JsonSite(file_, pointer_ + "/" + std::to_string(i)); }
std::string JsonSite::Message(std::string_view what) const {
  return fmt::format("{}: {}: {}", file_, pointer_.empty() ? "/" : pointer_, what);
}

namespace defjson {

// An empty file yields an empty string, not nullopt. The error text is written only when opening
// fails, and error may be null.
std::optional<std::string> ReadFileText(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = fmt::format("{}: cannot be opened", path);
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string NotJsonMessage(const std::string& path, const char* parserMessage) {
  return fmt::format("{}: not valid JSON: {}", path, parserMessage);
}


// Needed before any Read: find on a value that is not an object reports each key as missing, so a
// list or a number would pass for an object with no keys.
void RequireObject(const json& j, const JsonSite& site) {
  if (!j.is_object()) Fail(site, fmt::format("expected an object, got {}", Shown(j)));
}

bool Read(const json& j, const JsonSite& site, std::string_view key, float& out) {
  const json* v = Find(j, key);
  if (!v) return false;
  if (!v->is_number()) Fail(site.Key(key), fmt::format("expected a number, got {}", Shown(*v)));
  out = v->get<float>();
  return true;
}

// Accepts whole numbers from min to INT32_MAX. A number written with a fraction, even 3.0, is
// refused, not rounded.
bool Read(const json& j, const JsonSite& site, std::string_view key, int32_t& out, int32_t min) {
  const json* v = Find(j, key);
  if (!v) return false;
  // Stays below any 32-bit min when the value is no integer, so strings and fractions fail the
  // same range test as numbers that are too small.
  int64_t value = INT64_MIN;
  if (v->is_number_unsigned()) {
    const uint64_t u = v->get<uint64_t>();
    // A plain cast would turn 18446744073709551615 into -1, which a negative min would let
    // through; INT64_MAX is sure to fail the test.
    value = u > static_cast<uint64_t>(INT32_MAX) ? INT64_MAX : static_cast<int64_t>(u);
  } else if (v->is_number_integer()) {
    value = v->get<int64_t>();
  }
  if (value < min || value > INT32_MAX) {
    std::string range = min == INT32_MIN ? "a 32-bit integer" : fmt::format("an integer of at least {}", min);
    Fail(site.Key(key), fmt::format("expected {}, got {}", range, Shown(*v)));
  }
  out = static_cast<int32_t>(value);
  return true;
}

bool Read(const json& j, const JsonSite& site, std::string_view key, bool& out) {
  const json* v = Find(j, key);
  if (!v) return false;
  if (!v->is_boolean()) Fail(site.Key(key), fmt::format("expected true or false, got {}", Shown(*v)));
  out = v->get<bool>();
  return true;
}

bool Read(const json& j, const JsonSite& site, std::string_view key, std::string& out) {
  const json* v = Find(j, key);
  if (!v) return false;
  if (!v->is_string()) Fail(site.Key(key), fmt::format("expected a string, got {}", Shown(*v)));
  out = v->get<std::string>();
  return true;
}

namespace {
// The size test comes first so that the indexing below stays in range. Components are stored one
// by one, so a bad third number throws after the first two were written.
template <int N>
void ReadVector(const json& v, const JsonSite& site, glm::vec<N, float>& out) {
  if (!v.is_array() || v.size() != N) Fail(site, fmt::format("expected an array of {} numbers, got {}", N, Shown(v)));
  for (int i = 0; i < N; ++i) {
    if (!v[static_cast<size_t>(i)].is_number())
      Fail(site.Index(static_cast<size_t>(i)), fmt::format("expected a number, got {}", Shown(v[static_cast<size_t>(i)])));
    out[i] = v[static_cast<size_t>(i)].get<float>();
  }
}
}  // namespace

bool Read(const json& j, const JsonSite& site, std::string_view key, glm::vec3& out) {
  const json* v = Find(j, key);
  if (!v) return false;
  ReadVector<3>(*v, site.Key(key), out);
  return true;
}

bool Read(const json& j, const JsonSite& site, std::string_view key, glm::vec2& out) {
  const json* v = Find(j, key);
  if (!v) return false;
  ReadVector<2>(*v, site.Key(key), out);
  return true;
}

bool Read(const json& j, const JsonSite& site, std::string_view key, ItemType& out) {
  const json* v = Find(j, key);
  if (!v) return false;
  // A value that is no string becomes nullopt like an unknown name, so both end in the same
  // message.
  std::optional<ItemType> t = v->is_string() ? ItemTypeFromName(v->get<std::string>()) : std::nullopt;
  if (!t) Fail(site.Key(key), fmt::format("expected \"Money\", \"Diamond\" or \"HotDog\", got {}", Shown(*v)));
  out = *t;
  return true;
}

// Reads into a copy so that out changes only when all three numbers pass. The test sees the value
// after narrowing to float: 1e-60 becomes 0 and is refused.
bool ReadPositive(const json& j, const JsonSite& site, std::string_view key, glm::vec3& out) {
  glm::vec3 v = out;
  if (!Read(j, site, key, v)) return false;
  if (!(v.x > 0 && v.y > 0 && v.z > 0)) Fail(site.Key(key), "expected three numbers above 0");
  out = v;
  return true;
}

}  // namespace defjson

using namespace defjson;

// The colour has no key here and keeps the struct's default. Keys that are not read are ignored.
PlayerDef ReadPlayerDef(const json& j, const JsonSite& site) {
  RequireObject(j, site);
  PlayerDef d;
  Read(j, site, "position", d.position);
  Read(j, site, "yaw", d.yaw);
  Read(j, site, "radius", d.radius);
  Read(j, site, "height", d.height);
  Read(j, site, "carryAnchor", d.carryAnchor);
  Read(j, site, "diamondMax", d.diamondMax);
  Read(j, site, "hotDogMax", d.hotDogMax);
  return d;
}

GeneratorDef ReadGeneratorDef(const json& j, const JsonSite& site) {
  RequireObject(j, site);
  GeneratorDef d;
  Read(j, site, "name", d.name);
  Read(j, site, "position", d.position);
  Read(j, site, "yaw", d.yaw);
  // At least one slot each way; BuildGenerator sizes its grid and footprint from these two.
  Read(j, site, "width", d.width, 1);
  Read(j, site, "length", d.length, 1);
  Read(j, site, "maxBase", d.maxBase);
  Read(j, site, "creatSpeedBase", d.creatSpeedBase);
  Read(j, site, "itemType", d.itemType);
  Read(j, site, "itemTemplate", d.itemTemplate);
  Read(j, site, "zoneOffset", d.zoneOffset);
  ReadPositive(j, site, "zoneSize", d.zoneSize);
  Read(j, site, "active", d.active);
  return d;
}

StarterSpotsDef ReadStarterSpotsDef(const json& j, const JsonSite& site) {
  RequireObject(j, site);
  StarterSpotsDef d;
  Read(j, site, "name", d.name);
  Read(j, site, "position", d.position);
  if (const json* spots = Find(j, "spots")) {
    const JsonSite s = site.Key("spots");
    if (!spots->is_array()) Fail(s, fmt::format("expected a list of [x, y, z] positions, got {}", Shown(*spots)));
    // List order is kept, and BuildStarterSpots numbers its objects by it. An error in the second
    // number of the third spot is reported at ".../spots/2/1".
    for (size_t i = 0; i < spots->size(); ++i) {
      glm::vec3 p{0.0f};
      ReadVector<3>((*spots)[i], s.Index(i), p);
      d.spots.push_back(p);
    }
  }
  ReadPositive(j, site, "spotSize", d.spotSize);
  Read(j, site, "itemTemplate", d.itemTemplate);
  return d;
}

PayZoneDef ReadPayZoneDef(const json& j, const JsonSite& site) {
  RequireObject(j, site);
  PayZoneDef d;
  Read(j, site, "name", d.name);
  Read(j, site, "position", d.position);
  Read(j, site, "yaw", d.yaw);
  ReadPositive(j, site, "size", d.size);
  // The one key whose absence is an error, which is why the result of Read is tested here. A price
  // of 0 is accepted.
  if (!Read(j, site, "cost", d.cost, 0)) Fail(site.Key("cost"), "missing: expected the price in items (an integer of at least 0)");
  Read(j, site, "moneyPos", d.moneyPos);
  return d;
}
