/*
 * Turns the save record into JSON text and back. Writing builds an ordered document, so the keys
 * come out in the order they are added. Reading parses the text first and then walks the document
 * with a Reader, whose helpers check a value's type before storing it. A failed check sets the
 * error and returns false, which passes up through each caller to FromJson, where the half-filled
 * record is dropped.
 */
#include "save/user_data.h"

#include <fmt/format.h>

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// Reading stops at the first problem; `path` names where it is, as in "nodes[1].staffLevel".
struct Reader {
  std::string error;

  // Returns false every time, so a check can note its message and leave in one statement. An empty
  // path means the document itself.
  bool Fail(const std::string& path, std::string_view expected) {
    error = path.empty() ? fmt::format("expected {} at the top level", expected)
                         : fmt::format("\"{}\": expected {}", path, expected);
    return false;
  }

  bool Int(const Json& v, const std::string& path, int32_t& out) {
    // Only plain integers: a fraction or exponent is a float in JSON and not a level.
    if (!v.is_number_integer()) return Fail(path, "an integer");
    // The parser keeps non-negative integers as unsigned. They are compared as uint64_t because
    // 18446744073709551615 read as int64_t would become -1 and pass the range test.
    if (v.is_number_unsigned()) {
      if (v.get<uint64_t>() > uint64_t{std::numeric_limits<int32_t>::max()})
        return Fail(path, "a 32-bit integer");
    } else {
      // Negative numbers come here: -2147483648 still fits, -2147483649 is refused.
      const int64_t i = v.get<int64_t>();
      if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
        return Fail(path, "a 32-bit integer");
    }
    // Both branches have checked the range, so the narrowing loses nothing.
    out = static_cast<int32_t>(v.get<int64_t>());
    return true;
  }

  bool Bool(const Json& v, const std::string& path, bool& out) {
    if (!v.is_boolean()) return Fail(path, "true or false");
    out = v.get<bool>();
    return true;
  }

  bool Bools(const Json& v, const std::string& path, std::optional<std::vector<bool>>& out) {
    if (v.is_null()) {
      out.reset();
      return true;
    }
    if (!v.is_array()) return Fail(path, "an array of true/false or null");
    // Filled apart from `out`, which keeps its old value if an entry fails.
    std::vector<bool> list;
    list.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      bool b = false;
      if (!Bool(v[i], fmt::format("{}[{}]", path, i), b)) return false;
      list.push_back(b);
    }
    out = std::move(list);
    return true;
  }

  bool ReadNode(const Json& v, const std::string& path, Node& node) {
    if (!v.is_object()) return Fail(path, "a node object");
    // Goes through the keys the file has instead of asking for known ones, so a missing key needs
    // no handling: its field is never touched.
    for (auto it = v.begin(); it != v.end(); ++it) {
      const std::string& key = it.key();
      const std::string at = path + "." + key;
      bool ok = true;
      if (key == "nodeUnlock")
        ok = Bool(it.value(), at, node.nodeUnlock);
      else if (key == "areaUnlock")
        ok = Bools(it.value(), at, node.areaUnlock);
      else if (key == "staffLevel")
        ok = Int(it.value(), at, node.staffLevel);
      else if (key == "coinLevel")
        ok = Int(it.value(), at, node.coinLevel);
      if (!ok) return false;
    }
    return true;
  }

  bool Nodes(const Json& v, std::optional<std::vector<Node>>& out) {
    if (v.is_null()) {
      out.reset();
      return true;
    }
    if (!v.is_array()) return Fail("nodes", "an array of node objects or null");
    // Default nodes are made up front and filled in place. An empty array gives a list that is
    // present but has no entries, unlike null.
    std::vector<Node> list(v.size());
    for (size_t i = 0; i < v.size(); ++i)
      if (!ReadNode(v[i], fmt::format("nodes[{}]", i), list[i])) return false;
    out = std::move(list);
    return true;
  }

  bool ReadRecord(const Json& v, UserData& data) {
    if (!v.is_object()) return Fail("", "an object");
    for (auto it = v.begin(); it != v.end(); ++it) {
      const std::string& key = it.key();
      bool ok = true;
      if (key == "level")
        ok = Int(it.value(), key, data.level);
      else if (key == "moveSpeedLevel")
        ok = Int(it.value(), key, data.moveSpeedLevel);
      else if (key == "collectSpeedLevel")
        ok = Int(it.value(), key, data.collectSpeedLevel);
      else if (key == "carryLevel")
        ok = Int(it.value(), key, data.carryLevel);
      else if (key == "nodes")
        ok = Nodes(it.value(), data.nodes);
      // Any other key (an older or newer field) is skipped.
      if (!ok) return false;
    }
    return true;
  }
};

Json NodeToJson(const Node& node) {
  Json j = Json::object();
  j["nodeUnlock"] = node.nodeUnlock;
  // An absent list becomes null and an empty one [], so each reads back as it was.
  if (node.areaUnlock) {
    Json areas = Json::array();
    // The plain bool matters: vector<bool> yields proxy objects, not bools.
    for (bool b : *node.areaUnlock) areas.push_back(b);
    j["areaUnlock"] = std::move(areas);
  } else {
    j["areaUnlock"] = nullptr;
  }
  j["staffLevel"] = node.staffLevel;
  j["coinLevel"] = node.coinLevel;
  return j;
}

}  // namespace

std::string UserData::ToJson() const {
  Json j = Json::object();
  j["level"] = level;
  j["moveSpeedLevel"] = moveSpeedLevel;
  j["collectSpeedLevel"] = collectSpeedLevel;
  j["carryLevel"] = carryLevel;
  if (nodes) {
    Json list = Json::array();
    for (const Node& node : *nodes) list.push_back(NodeToJson(node));
    j["nodes"] = std::move(list);
  } else {
    j["nodes"] = nullptr;
  }
  // A new record gives
  // {"level":0,"moveSpeedLevel":0,"collectSpeedLevel":0,"carryLevel":0,"nodes":null}.
  return j.dump();
}

std::optional<UserData> UserData::FromJson(std::string_view text, std::string* error) {
  Json doc;
  try {
    // Empty or cut-off text throws here too, and the catch turns it into an empty result.
    doc = Json::parse(text);
  } catch (const Json::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
  Reader reader;
  UserData data;
  if (!reader.ReadRecord(doc, data)) {
    if (error) *error = reader.error;
    return std::nullopt;
  }
  return data;
}
