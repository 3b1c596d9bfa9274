#include "gameplay/level_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <span>
#include <sstream>
#include <string_view>

using nlohmann::json;
using namespace defjson;

namespace {

using Keys = std::span<const std::string_view>;

// The keys each kind of object may hold (besides "_" comments).
constexpr std::string_view kLevelKeys[] = {"level", "maxUpgradeLevel", "player", "ground", "nodes", "starterSpots",
                             "upgradeZone", "upgradeRows", "decorations"};
constexpr std::string_view kPlayerKeys[] = {"position", "yaw", "radius", "height", "carryAnchor", "diamondMax", "hotDogMax"};
constexpr std::string_view kGroundKeys[] = {"size", "color", "fence"};
constexpr std::string_view kNodeKeys[] = {"id", "name", "nodeBase", "nextNodeCost", "nextNodeZones", "openModels", "closeModels", "areas"};
constexpr std::string_view kNextNodeZoneKeys[] = {"name", "position", "yaw", "size", "moneyPos"};
constexpr std::string_view kAreaKeys[] = {"name", "position", "yaw", "payZone", "generator", "modle", "whiteModle", "aiTarget"};
constexpr std::string_view kPayZoneKeys[] = {"name", "position", "yaw", "size", "cost", "moneyPos"};
constexpr std::string_view kGeneratorKeys[] = {"name", "position", "yaw", "width", "length", "maxBase", "creatSpeedBase",
                                 "itemType", "itemTemplate", "zoneOffset", "zoneSize"};
constexpr std::string_view kStarterKeys[] = {"name", "position", "spots", "spotSize", "itemTemplate"};
constexpr std::string_view kUpgradeZoneKeys[] = {"position", "size"};
constexpr std::string_view kUpgradeRowsKeys[] = {"moveSpeed", "collectSpeed", "carry"};
constexpr std::string_view kModelKeys[] = {"name", "position", "yaw", "solid", "parts"};
constexpr std::string_view kPartKeys[] = {"shape", "offset", "size", "color"};

std::string Shown(const json& v) {
  std::string s = v.dump();
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

[[noreturn]] void Fail(const JsonSite& site, std::string_view what) { throw DefError(site.Message(what)); }

std::string KeyList(Keys keys) {
  std::string out;
  for (std::string_view k : keys) {
    if (!out.empty()) out += ", ";
    out += k;
  }
  return out;
}

// An object whose keys all belong to `keys`.
void RequireObjectWith(const json& j, const JsonSite& site, Keys keys) {
  RequireObject(j, site);
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (!key.empty() && key[0] == '_') continue;
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
      Fail(site.Key(key), fmt::format("unknown key (expected one of: {})", KeyList(keys)));
  }
}

void Require(const json& j, const JsonSite& site, std::string_view key, std::string_view what) {
  if (j.find(key) == j.end()) Fail(site.Key(key), fmt::format("missing: expected {}", what));
}

// A list at j[key], each entry read by `read`; returns whether the key was present.
template <class T, class F>
bool ReadList(const json& j, const JsonSite& site, std::string_view key, std::vector<T>& out, F read) {
  auto it = j.find(key);
  if (it == j.end()) return false;
  const JsonSite s = site.Key(key);
  if (!it->is_array()) Fail(s, fmt::format("expected a list, got {}", Shown(*it)));
  out.clear();
  for (size_t i = 0; i < it->size(); ++i) out.push_back(read((*it)[i], s.Index(i)));
  return true;
}

void ReadNonNegative(const json& j, const JsonSite& site, std::string_view key, int32_t& out) { Read(j, site, key, out, 0); }

bool ReadColor(const json& j, const JsonSite& site, std::string_view key, glm::vec4& out) {
  auto it = j.find(key);
  if (it == j.end()) return false;
  const JsonSite s = site.Key(key);
  if (!it->is_array() || (it->size() != 3 && it->size() != 4))
    Fail(s, fmt::format("expected a colour [r, g, b] or [r, g, b, a], got {}", Shown(*it)));
  glm::vec4 c{1.0f};
  for (size_t i = 0; i < it->size(); ++i) {
    const json& v = (*it)[i];
    if (!v.is_number() || v.get<double>() < 0.0 || v.get<double>() > 1.0)
      Fail(s.Index(i), fmt::format("expected a number from 0 to 1, got {}", Shown(v)));
    c[static_cast<int>(i)] = v.get<float>();
  }
  out = c;
  return true;
}

bool ReadGroundSize(const json& j, const JsonSite& site, std::string_view key, glm::vec2& out) {
  glm::vec2 v = out;
  if (!Read(j, site, key, v)) return false;
  if (!(v.x > 0 && v.y > 0)) Fail(site.Key(key), "expected two numbers above 0");
  out = v;
  return true;
}

bool ReadShape(const json& j, const JsonSite& site, std::string_view key, eng::MeshShape& out) {
  auto it = j.find(key);
  if (it == j.end()) return false;
  static constexpr std::pair<std::string_view, eng::MeshShape> kShapes[] = {
      {"Box", eng::MeshShape::Box},           {"Sphere", eng::MeshShape::Sphere}, {"Capsule", eng::MeshShape::Capsule},
      {"Cylinder", eng::MeshShape::Cylinder}, {"Quad", eng::MeshShape::Quad},     {"Ring", eng::MeshShape::Ring}};
  if (it->is_string())
    for (const auto& [name, shape] : kShapes)
      if (it->get<std::string>() == name) {
        out = shape;
        return true;
      }
  Fail(site.Key(key), fmt::format("expected \"Box\", \"Sphere\", \"Capsule\", \"Cylinder\", \"Quad\" or \"Ring\", got {}",
                                  Shown(*it)));
}

ModelPartDef ReadPart(const json& j, const JsonSite& site, const ModelPartDef& base) {
  RequireObjectWith(j, site, kPartKeys);
  ModelPartDef d = base;
  ReadShape(j, site, "shape", d.shape);
  Read(j, site, "offset", d.offset);
  if (Read(j, site, "size", d.size) && !(d.size.x >= 0 && d.size.y >= 0 && d.size.z >= 0))
    Fail(site.Key("size"), "expected three numbers of at least 0");
  ReadColor(j, site, "color", d.color);
  return d;
}

// Reads a model over `base`, so a white placeholder can start from its finished model.
ModelDef ReadModel(const json& j, const JsonSite& site, ModelDef base) {
  RequireObjectWith(j, site, kModelKeys);
  ModelDef d = std::move(base);
  Read(j, site, "name", d.name);
  Read(j, site, "position", d.position);
  Read(j, site, "yaw", d.yaw);
  Read(j, site, "solid", d.solid);
  if (auto it = j.find("parts"); it != j.end()) {
    // Parts given here start from the default part, whatever the base had.
    ReadList(j, site, "parts", d.parts, [](const json& p, const JsonSite& s) { return ReadPart(p, s, ModelPartDef{}); });
    if (d.parts.empty()) Fail(site.Key("parts"), "expected at least one part");
  }
  return d;
}

ModelDef ReadPlainModel(const json& j, const JsonSite& site) { return ReadModel(j, site, ModelDef{}); }

NextNodeZoneDef ReadNextNodeZone(const json& j, const JsonSite& site) {
  RequireObjectWith(j, site, kNextNodeZoneKeys);
  NextNodeZoneDef d;
  Read(j, site, "name", d.name);
  Read(j, site, "position", d.position);
  Read(j, site, "yaw", d.yaw);
  ReadPositive(j, site, "size", d.size);
  Read(j, site, "moneyPos", d.moneyPos);
  return d;
}

AreaDef ReadArea(const json& j, const JsonSite& site) {
  RequireObjectWith(j, site, kAreaKeys);
  AreaDef d;
  Read(j, site, "name", d.name);
  Read(j, site, "position", d.position);
  Read(j, site, "yaw", d.yaw);

  Require(j, site, "payZone", "the area's pay zone (an object with its cost)");
  const JsonSite payZone = site.Key("payZone");
  RequireObjectWith(j["payZone"], payZone, kPayZoneKeys);
  const std::string zoneName = d.payZone.name;
  d.payZone = ReadPayZoneDef(j["payZone"], payZone);
  if (j["payZone"].find("name") == j["payZone"].end()) d.payZone.name = zoneName;
  if (d.payZone.cost < 1) Fail(payZone.Key("cost"), fmt::format("expected an integer of at least 1, got {}", d.payZone.cost));

  if (auto it = j.find("generator"); it != j.end()) {
    const JsonSite gen = site.Key("generator");
    RequireObjectWith(*it, gen, kGeneratorKeys);
    // The area's defaults, then the file's values over them.
    GeneratorDef g = d.generator;
    Read(*it, gen, "name", g.name);
    Read(*it, gen, "position", g.position);
    Read(*it, gen, "yaw", g.yaw);
    Read(*it, gen, "width", g.width, 1);
    Read(*it, gen, "length", g.length, 1);
    ReadNonNegative(*it, gen, "maxBase", g.maxBase);
    ReadNonNegative(*it, gen, "creatSpeedBase", g.creatSpeedBase);
    Read(*it, gen, "itemType", g.itemType);
    Read(*it, gen, "itemTemplate", g.itemTemplate);
    Read(*it, gen, "zoneOffset", g.zoneOffset);
    ReadPositive(*it, gen, "zoneSize", g.zoneSize);
    g.active = false;
    d.generator = g;
  }

  if (auto it = j.find("modle"); it != j.end()) {
    d.modle = ReadModel(*it, site.Key("modle"), d.modle);
    // The placeholder follows the finished model unless told otherwise.
    d.whiteModle = d.modle;
    d.whiteModle.name = "WhiteModle";
    for (ModelPartDef& p : d.whiteModle.parts) p.color = kWhiteModelColor;
  }
  if (auto it = j.find("whiteModle"); it != j.end()) d.whiteModle = ReadModel(*it, site.Key("whiteModle"), d.whiteModle);
  Read(j, site, "aiTarget", d.aiTarget);
  return d;
}

NodeDef ReadNode(const json& j, const JsonSite& site, size_t index) {
  RequireObjectWith(j, site, kNodeKeys);
  NodeDef d;
  Require(j, site, "id", fmt::format("the node's id ({})", index));
  Read(j, site, "id", d.id);
  if (d.id < 0 || static_cast<size_t>(d.id) != index)
    Fail(site.Key("id"), fmt::format("expected {} (nodes are numbered in file order from 0), got {}", index, d.id));
  d.name = fmt::format("Node {}", d.id);
  Read(j, site, "name", d.name);
  ReadNonNegative(j, site, "nodeBase", d.nodeBase);
  ReadNonNegative(j, site, "nextNodeCost", d.nextNodeCost);
  ReadList(j, site, "nextNodeZones", d.nextNodeZones, ReadNextNodeZone);
  if (d.nextNodeCost > 0 && d.nextNodeZones.empty())
    Fail(site.Key("nextNodeZones"),
         fmt::format("expected at least one pay zone for the next-node price of {}", d.nextNodeCost));
  ReadList(j, site, "openModels", d.openModels, ReadPlainModel);
  ReadList(j, site, "closeModels", d.closeModels, ReadPlainModel);
  Require(j, site, "areas", "the node's list of areas");
  ReadList(j, site, "areas", d.areas, ReadArea);
  if (d.areas.empty()) Fail(site.Key("areas"), "expected at least one area");
  return d;
}

}  // namespace

LevelDef ReadLevelDef(const json& j, const std::string& file) {
  const JsonSite root(file, "");
  RequireObjectWith(j, root, kLevelKeys);
  LevelDef d;
  Require(j, root, "level", "the level number (an integer of at least 0)");
  Read(j, root, "level", d.level, 0);
  ReadNonNegative(j, root, "maxUpgradeLevel", d.maxUpgradeLevel);

  if (auto it = j.find("player"); it != j.end()) {
    RequireObjectWith(*it, root.Key("player"), kPlayerKeys);
    d.player = ReadPlayerDef(*it, root.Key("player"));
  }
  if (auto it = j.find("ground"); it != j.end()) {
    const JsonSite s = root.Key("ground");
    RequireObjectWith(*it, s, kGroundKeys);
    ReadGroundSize(*it, s, "size", d.ground.size);
    ReadColor(*it, s, "color", d.ground.color);
    Read(*it, s, "fence", d.ground.fence);
  }

  Require(j, root, "nodes", "the level's list of nodes");
  {
    auto it = j.find("nodes");
    const JsonSite s = root.Key("nodes");
    if (!it->is_array()) Fail(s, fmt::format("expected a list of nodes, got {}", Shown(*it)));
    if (it->empty()) Fail(s, "expected at least one node");
    for (size_t i = 0; i < it->size(); ++i) d.nodes.push_back(ReadNode((*it)[i], s.Index(i), i));
  }

  ReadList(j, root, "starterSpots", d.starterSpots, [](const json& v, const JsonSite& s) {
    RequireObjectWith(v, s, kStarterKeys);
    return ReadStarterSpotsDef(v, s);
  });
  if (auto it = j.find("upgradeZone"); it != j.end()) {
    const JsonSite s = root.Key("upgradeZone");
    RequireObjectWith(*it, s, kUpgradeZoneKeys);
    Read(*it, s, "position", d.upgradeZone.position);
    ReadPositive(*it, s, "size", d.upgradeZone.size);
  }
  if (auto it = j.find("upgradeRows"); it != j.end()) {
    const JsonSite s = root.Key("upgradeRows");
    RequireObjectWith(*it, s, kUpgradeRowsKeys);
    ReadNonNegative(*it, s, "moveSpeed", d.upgradeRows.moveSpeed);
    ReadNonNegative(*it, s, "collectSpeed", d.upgradeRows.collectSpeed);
    ReadNonNegative(*it, s, "carry", d.upgradeRows.carry);
  }
  ReadList(j, root, "decorations", d.decorations, ReadPlainModel);
  return d;
}

std::optional<LevelDef> LoadLevelFile(const std::string& path, std::string* error) {
  return defjson::LoadFile<LevelDef>(path, error,
                                   [](const json& j, const std::string& file) { return ReadLevelDef(j, file); });
}
