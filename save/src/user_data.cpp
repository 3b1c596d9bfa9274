#include "save/user_data.h"

#include <fmt/format.h>

#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/json_site.h"

namespace {

using Json = nlohmann::ordered_json;

using eng::JsonSite;
using nlohmann::json;
using namespace eng::reader;

// Reading stops at the first problem, named by the kit (engine/json_site.h) as in
// "save.json: /nodes/1/staffLevel: expected a 32-bit integer, got true". Levels are plain
// integers: a fraction or exponent is a float in JSON and not a level.

// A list of true/false, or null for an absent one.
void ReadFlags(const json& j, const JsonSite& site, std::string_view key, std::optional<std::vector<bool>>& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  const JsonSite at = site.Key(key);
  if (it->is_null()) {
    out.reset();
    return;
  }
  if (!it->is_array()) Fail(at, fmt::format("expected an array of true/false or null, got {}", Shown(*it)));
  std::vector<bool> list;
  list.reserve(it->size());
  for (size_t i = 0; i < it->size(); ++i) {
    const json& v = (*it)[i];
    if (!v.is_boolean()) Fail(at.Index(i), fmt::format("expected true or false, got {}", Shown(v)));
    list.push_back(v.get<bool>());
  }
  out = std::move(list);
}

// Keys that name no field (an older or newer one) are skipped.
Node ReadNode(const json& v, const JsonSite& site) {
  if (!v.is_object()) Fail(site, fmt::format("expected a node object, got {}", Shown(v)));
  Node node;
  Read(v, site, "nodeUnlock", node.nodeUnlock);
  ReadFlags(v, site, "areaUnlock", node.areaUnlock);
  Read(v, site, "staffLevel", node.staffLevel);
  Read(v, site, "coinLevel", node.coinLevel);
  return node;
}

UserData ReadRecord(const json& v, const std::string& file) {
  const JsonSite site(file, "");
  RequireObject(v, site);
  UserData data;
  Read(v, site, "level", data.level);
  Read(v, site, "moveSpeedLevel", data.moveSpeedLevel);
  Read(v, site, "collectSpeedLevel", data.collectSpeedLevel);
  Read(v, site, "carryLevel", data.carryLevel);
  if (auto it = v.find("nodes"); it != v.end()) {
    if (it->is_null())
      data.nodes.reset();
    else if (!it->is_array())
      Fail(site.Key("nodes"), fmt::format("expected an array of node objects or null, got {}", Shown(*it)));
    else
      ReadList(v, site, "nodes", data.nodes.emplace(), ReadNode);
  }
  return data;
}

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

std::optional<UserData> UserData::FromJson(std::string_view text, std::string* error, const std::string& file) {
  return ReadText<UserData>(text, file, error, ReadRecord);
}
