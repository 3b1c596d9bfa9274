/*
 * Turns parsed JSON into a LevelDef or a SampleLevelDef, checking it on the way. The two public
 * readers walk the root object and hand nested objects to the small readers in the anonymous
 * namespace, which the level and sample formats partly share. Each small reader first checks the
 * object against its key list, then lays the keys that are present over a definition already
 * holding defaults, so an absent optional key keeps its default. A JsonSite grows with the nesting
 * so that a failure can name the exact place. Fail does not return, so no half-read definition
 * comes back to a caller.
 */
#include "gameplay/level_file.h"

#include "gameplay/building_shapes.h"
#include "gameplay/item_type.h"

#include <fmt/format.h>

#include <string_view>

using nlohmann::json;
using namespace eng::reader;
using eng::JsonSite;

namespace {

// The longest side of a generator's pile grid.
constexpr int32_t kMaxGridSide = 1000;

// The keys each kind of object may hold (besides "_" comments).
constexpr std::string_view kLevelKeys[] = {"level", "maxUpgradeLevel", "player", "ground", "camera", "nodes", "starterSpots",
                             "upgradeZone", "upgradeRows", "staff", "decorations", "pacingTarget"};
// These lists go to RequireObjectWith, so a new field needs two edits: its key here and its Read
// in the matching reader. With only the Read added, a file using the key is turned down before the
// Read is reached.
constexpr std::string_view kPlayerKeys[] = {"position", "yaw", "radius", "height", "carryAnchor", "diamondMax", "hotDogMax"};
constexpr std::string_view kGroundKeys[] = {"size", "centre", "color", "paved", "fence"};
constexpr std::string_view kCameraKeys[] = {"offset", "lookAhead", "fieldOfView"};
// A lens wider than this shows the yard through a fish-eye.
constexpr float kMaxFieldOfView = 120.0f;
constexpr std::string_view kNodeKeys[] = {"id", "name", "nodeBase", "nextNodeCost", "nextNodeZones", "openModels", "closeModels", "areas",
                                          "staffCap", "staffSpawn"};
constexpr std::string_view kNextNodeZoneKeys[] = {"name", "position", "yaw", "size", "moneyPos", "hideWhenFinished"};
constexpr std::string_view kAreaKeys[] = {"name", "position", "yaw", "payZone", "generator", "modle", "whiteModle", "aiTarget"};
constexpr std::string_view kPayZoneKeys[] = {"name", "position", "yaw", "size", "cost", "moneyPos"};
// An area's generator is off until the area is bought, so it takes no "active".
constexpr std::string_view kAreaGeneratorKeys[] = {"name", "position", "yaw", "width", "length", "maxBase", "creatSpeedBase",
                                 "itemType", "itemTemplate", "zoneOffset", "zoneSize"};
constexpr std::string_view kGeneratorKeys[] = {"name", "position", "yaw", "width", "length", "maxBase", "creatSpeedBase",
                                 "itemType", "itemTemplate", "zoneOffset", "zoneSize", "active"};
constexpr std::string_view kSampleKeys[] = {"name", "player", "maxUpgradeLevel", "moveSpeedLevel", "collectSpeedLevel",
                                 "carryLevel", "coinLevel", "generators", "starterSpots", "payZones"};
constexpr std::string_view kStarterKeys[] = {"name", "position", "spots", "spotSize", "itemTemplate"};
constexpr std::string_view kUpgradeZoneKeys[] = {"position", "size"};
constexpr std::string_view kUpgradeRowsKeys[] = {"moveSpeed", "collectSpeed", "carry"};
constexpr std::string_view kStaffKeys[] = {"moveSpeed", "carryLimit", "color"};
constexpr std::string_view kPacingKeys[] = {"minMinutes", "maxMinutes"};
// Both "parts" and "building" are listed because either may describe the model; ReadModel turns
// down an object that holds the two together.
constexpr std::string_view kModelKeys[] = {"name", "position", "yaw", "solid", "parts", "building"};
constexpr std::string_view kBuildingKeys[] = {"kind", "size", "color", "roofColor", "accentColor"};
constexpr std::string_view kPartKeys[] = {"shape", "offset", "size", "color"};

// Returns false and leaves out untouched when the key is absent, so the caller's default stands. A
// value that is not a string becomes nullopt and so gets the same message as an unknown name.
// Reading *t afterwards relies on Fail not returning.
bool ReadItemType(const json& j, const JsonSite& site, std::string_view key, ItemType& out) {
  auto it = j.find(key);
  if (it == j.end()) return false;
  std::optional<ItemType> t = it->is_string() ? ItemTypeFromName(it->get<std::string>()) : std::nullopt;
  if (!t) Fail(site.Key(key), fmt::format("expected \"Money\", \"Diamond\" or \"HotDog\", got {}", Shown(*it)));
  out = *t;
  return true;
}

// Sets only a lower bound: 0 is accepted, and the level formulas that use these numbers have to
// cope with large ones.
void ReadNonNegative(const json& j, const JsonSite& site, std::string_view key, int32_t& out) { Read(j, site, key, out, 0); }

// The prefab readers start from the caller's defaults: the same key has a different default in
// an area than in a sample level.
PlayerDef ReadPlayer(const json& j, const JsonSite& site, PlayerDef d) {
  RequireObjectWith(j, site, kPlayerKeys);
  Read(j, site, "position", d.position);
  Read(j, site, "yaw", d.yaw);
  Read(j, site, "radius", d.radius);
  Read(j, site, "height", d.height);
  Read(j, site, "carryAnchor", d.carryAnchor);
  Read(j, site, "diamondMax", d.diamondMax);
  Read(j, site, "hotDogMax", d.hotDogMax);
  return d;
}

// Serves both formats: the caller passes the defaults in d and the permitted keys in keys. An area
// passes its own default generator with the shorter list, a sample level passes GeneratorDef{}
// with the list that includes "active".
GeneratorDef ReadGenerator(const json& j, const JsonSite& site, GeneratorDef d, Keys keys) {
  RequireObjectWith(j, site, keys);
  Read(j, site, "name", d.name);
  Read(j, site, "position", d.position);
  Read(j, site, "yaw", d.yaw);
  // Bounded so that width x length cannot wrap round to 0 (the generator divides by it).
  Read(j, site, "width", d.width, 1, kMaxGridSide);
  // With both sides in 1..1000 the product lies between 1 and 1,000,000, which fits easily in an
  // int32_t.
  Read(j, site, "length", d.length, 1, kMaxGridSide);
  ReadNonNegative(j, site, "maxBase", d.maxBase);
  ReadNonNegative(j, site, "creatSpeedBase", d.creatSpeedBase);
  ReadItemType(j, site, "itemType", d.itemType);
  Read(j, site, "itemTemplate", d.itemTemplate);
  Read(j, site, "zoneOffset", d.zoneOffset);
  ReadPositive(j, site, "zoneSize", d.zoneSize);
  // Has no effect for an area's generator: "active" is not in kAreaGeneratorKeys, so
  // RequireObjectWith has already failed on it and d.active keeps the value the caller passed in.
  Read(j, site, "active", d.active);
  return d;
}

StarterSpotsDef ReadStarterSpots(const json& j, const JsonSite& site) {
  RequireObjectWith(j, site, kStarterKeys);
  StarterSpotsDef d;
  Read(j, site, "name", d.name);
  Read(j, site, "position", d.position);
  ReadList(j, site, "spots", d.spots, ReadVec3);
  ReadPositive(j, site, "spotSize", d.spotSize);
  Read(j, site, "itemTemplate", d.itemTemplate);
  return d;
}

// The cost is the one key that must be present, since Read returning false is treated as a failure
// here. A cost of 0 passes at this point, which a sample level may use; ReadArea adds the stricter
// minimum of 1 for areas.
PayZoneDef ReadPayZone(const json& j, const JsonSite& site, PayZoneDef d) {
  RequireObjectWith(j, site, kPayZoneKeys);
  Read(j, site, "name", d.name);
  Read(j, site, "position", d.position);
  Read(j, site, "yaw", d.yaw);
  ReadPositive(j, site, "size", d.size);
  if (!Read(j, site, "cost", d.cost, 0)) Fail(site.Key("cost"), "missing: expected the price in items (an integer of at least 0)");
  Read(j, site, "moneyPos", d.moneyPos);
  return d;
}

// Matches the name exactly, so "Box" is found and "box" is not. A value that is not a string skips
// the loop and ends at the same Fail as an unknown name. A new shape must go into both the table
// and the message text.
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

// Lays the given keys over a copy of base, so a part that names only a color keeps the shape,
// offset and size of base.
ModelPartDef ReadPart(const json& j, const JsonSite& site, const ModelPartDef& base) {
  RequireObjectWith(j, site, kPartKeys);
  ModelPartDef d = base;
  ReadShape(j, site, "shape", d.shape);
  Read(j, site, "offset", d.offset);
  // Zero is allowed on each axis, so a flat part such as 2, 0, 2 passes while 2, -1, 2 fails. The
  // test is written as a negation so that a NaN, which compares false with everything, would fail
  // as well.
  if (Read(j, site, "size", d.size) && !(d.size.x >= 0 && d.size.y >= 0 && d.size.z >= 0))
    Fail(site.Key("size"), "expected three numbers of at least 0");
  ReadColor(j, site, "color", d.color);
  return d;
}

// Expands a short building description into ordinary model parts at load time, so a ModelDef
// carries only parts and keeps no trace of the building. Each key is optional; an empty object
// gives the parts of a default BuildingDef.
std::vector<ModelPartDef> ReadBuilding(const json& j, const JsonSite& site) {
  RequireObjectWith(j, site, kBuildingKeys);
  BuildingDef d;
  if (auto it = j.find("kind"); it != j.end()) {
    const auto kind = it->is_string() ? BuildingKindNamed(it->get<std::string>()) : std::nullopt;
    // The list of valid kinds comes from BuildingKindNames, so this message needs no edit here
    // when a kind is added.
    if (!kind) Fail(site.Key("kind"), fmt::format("expected {}, got {}", BuildingKindNames(), Shown(*it)));
    d.kind = *kind;
  }
  ReadPositive(j, site, "size", d.size);
  ReadColor(j, site, "color", d.color);
  ReadColor(j, site, "roofColor", d.roofColor);
  ReadColor(j, site, "accentColor", d.accentColor);
  return BuildingParts(d);
}

// Reads a model over `base`, so a white placeholder can start from its finished model.
ModelDef ReadModel(const json& j, const JsonSite& site, ModelDef base) {
  RequireObjectWith(j, site, kModelKeys);
  ModelDef d = std::move(base);
  Read(j, site, "name", d.name);
  Read(j, site, "position", d.position);
  Read(j, site, "yaw", d.yaw);
  Read(j, site, "solid", d.solid);
  if (auto it = j.find("building"); it != j.end()) {
    // Checked before either is read, because otherwise the parts read below would silently replace
    // the ones the building made.
    if (j.contains("parts")) Fail(site.Key("building"), "expected either \"parts\" or \"building\", not both");
    // Replaces the whole list, including parts inherited from base. When neither "building" nor
    // "parts" is given, the parts of base stay as they are.
    d.parts = ReadBuilding(*it, site.Key("building"));
  }
  if (auto it = j.find("parts"); it != j.end()) {
    // Parts given here start from the default part, whatever the base had.
    ReadList(j, site, "parts", d.parts, [](const json& p, const JsonSite& s) { return ReadPart(p, s, ModelPartDef{}); });
    // Applies only when the file writes the key: an explicit empty list fails, while leaving
    // "parts" out keeps what base had, even if that is nothing.
    if (d.parts.empty()) Fail(site.Key("parts"), "expected at least one part");
  }
  return d;
}

// Gives ReadModel the two-argument form that ReadList calls for each element, with an empty model
// as the base.
ModelDef ReadPlainModel(const json& j, const JsonSite& site) { return ReadModel(j, site, ModelDef{}); }

NextNodeZoneDef ReadNextNodeZone(const json& j, const JsonSite& site) {
  RequireObjectWith(j, site, kNextNodeZoneKeys);
  NextNodeZoneDef d;
  Read(j, site, "name", d.name);
  Read(j, site, "position", d.position);
  Read(j, site, "yaw", d.yaw);
  ReadPositive(j, site, "size", d.size);
  Read(j, site, "moneyPos", d.moneyPos);
  Read(j, site, "hideWhenFinished", d.hideWhenFinished);
  return d;
}

// Order matters here: the finished model must be read before the placeholder, which is derived
// from it and then overlaid with the file's own "whiteModle" keys.
AreaDef ReadArea(const json& j, const JsonSite& site) {
  RequireObjectWith(j, site, kAreaKeys);
  AreaDef d;
  Read(j, site, "name", d.name);
  Read(j, site, "position", d.position);
  Read(j, site, "yaw", d.yaw);

  // Must come before the lookup below, because operator[] on a const json object is undefined for
  // a key that is not there.
  Require(j, site, "payZone", "the area's pay zone (an object with its cost)");
  const JsonSite payZone = site.Key("payZone");
  d.payZone = ReadPayZone(j["payZone"], payZone, d.payZone);
  if (d.payZone.cost < 1) Fail(payZone.Key("cost"), fmt::format("expected an integer of at least 1, got {}", d.payZone.cost));
  if (auto it = j.find("generator"); it != j.end())
    d.generator = ReadGenerator(*it, site.Key("generator"), d.generator, kAreaGeneratorKeys);

  if (auto it = j.find("modle"); it != j.end()) {
    d.modle = ReadModel(*it, site.Key("modle"), d.modle);
    // The placeholder follows the finished model unless told otherwise.
    d.whiteModle = d.modle;
    // Set before "whiteModle" is read, so a name in the file still wins. For example, a "modle"
    // with yaw 90 and three parts gives a placeholder with yaw 90 and the same three parts in
    // kWhiteModelColor; a "whiteModle" holding only a yaw then changes just that.
    d.whiteModle.name = "WhiteModle";
    for (ModelPartDef& p : d.whiteModle.parts) p.color = kWhiteModelColor;
  }
  // Without a "modle" the base is AreaDef's default placeholder. Parts written here replace the
  // derived ones and start from the default part, so they do not receive kWhiteModelColor unless
  // they state it.
  if (auto it = j.find("whiteModle"); it != j.end()) d.whiteModle = ReadModel(*it, site.Key("whiteModle"), d.whiteModle);
  Read(j, site, "aiTarget", d.aiTarget);
  return d;
}

// The index is the node's place in the file's list, and the id must equal it. Code that holds a
// node id can therefore use it directly as an index into LevelDef::nodes.
NodeDef ReadNode(const json& j, const JsonSite& site, size_t index) {
  RequireObjectWith(j, site, kNodeKeys);
  NodeDef d;
  Require(j, site, "id", fmt::format("the node's id ({})", index));
  Read(j, site, "id", d.id);
  // The sign is tested first because a negative id cast to size_t would become a huge number. The
  // third node has index 2, so only an id of 2 passes there.
  if (d.id < 0 || static_cast<size_t>(d.id) != index)
    Fail(site.Key("id"), fmt::format("expected {} (nodes are numbered in file order from 0), got {}", index, d.id));
  // Filled in after the id is checked and before "name" is read: node 2 is called "Node 2" unless
  // the file names it.
  d.name = fmt::format("Node {}", d.id);
  Read(j, site, "name", d.name);
  ReadNonNegative(j, site, "nodeBase", d.nodeBase);
  ReadNonNegative(j, site, "nextNodeCost", d.nextNodeCost);
  ReadList(j, site, "nextNodeZones", d.nextNodeZones, ReadNextNodeZone);
  // A price needs somewhere to be paid. With a price of 0 the zone list may be empty.
  if (d.nextNodeCost > 0 && d.nextNodeZones.empty())
    Fail(site.Key("nextNodeZones"),
         fmt::format("expected at least one pay zone for the next-node price of {}", d.nextNodeCost));
  ReadList(j, site, "openModels", d.openModels, ReadPlainModel);
  ReadList(j, site, "closeModels", d.closeModels, ReadPlainModel);
  Require(j, site, "areas", "the node's list of areas");
  ReadList(j, site, "areas", d.areas, ReadArea);
  if (d.areas.empty()) Fail(site.Key("areas"), "expected at least one area");
  ReadNonNegative(j, site, "staffCap", d.staffCap);
  Read(j, site, "staffSpawn", d.staffSpawn);
  return d;
}

}  // namespace

// Only "level" and "nodes" are required at the root; the other sections keep LevelDef's defaults
// when absent. A section that is present is still checked for unknown keys, and it may set just
// some of its fields.
LevelDef ReadLevelDef(const json& j, const std::string& file) {
  const JsonSite root(file, "");
  RequireObjectWith(j, root, kLevelKeys);
  LevelDef d;
  Require(j, root, "level", "the level number (an integer of at least 0)");
  Read(j, root, "level", d.level, 0);
  ReadNonNegative(j, root, "maxUpgradeLevel", d.maxUpgradeLevel);

  if (auto it = j.find("player"); it != j.end()) d.player = ReadPlayer(*it, root.Key("player"), d.player);
  if (auto it = j.find("ground"); it != j.end()) {
    const JsonSite s = root.Key("ground");
    RequireObjectWith(*it, s, kGroundKeys);
    ReadPositive(*it, s, "size", d.ground.size);
    Read(*it, s, "centre", d.ground.centre);
    ReadColor(*it, s, "color", d.ground.color);
    Read(*it, s, "paved", d.ground.paved);
    Read(*it, s, "fence", d.ground.fence);
  }
  if (auto it = j.find("camera"); it != j.end()) {
    const JsonSite s = root.Key("camera");
    RequireObjectWith(*it, s, kCameraKeys);
    Read(*it, s, "offset", d.camera.offset);
    // The camera must stand above the ground to look down on the yard.
    if (!(d.camera.offset.y > 0.0f)) Fail(s.Key("offset"), "expected a height (the second number) above 0");
    Read(*it, s, "lookAhead", d.camera.lookAhead);
    // Read returning true means the key exists, which makes the lookup in the message valid. The
    // upper bound is inclusive: 120 passes, 0 and 120.5 fail. A default that the file leaves alone
    // is not checked.
    if (Read(*it, s, "fieldOfView", d.camera.fieldOfView) &&
        !(d.camera.fieldOfView > 0.0f && d.camera.fieldOfView <= kMaxFieldOfView))
      Fail(s.Key("fieldOfView"), fmt::format("expected degrees above 0 and at most {}, got {}", kMaxFieldOfView,
                                             Shown((*it)["fieldOfView"])));
  }

  Require(j, root, "nodes", "the level's list of nodes");
  {
    auto it = j.find("nodes");
    const JsonSite s = root.Key("nodes");
    if (!it->is_array()) Fail(s, fmt::format("expected a list of nodes, got {}", Shown(*it)));
    if (it->empty()) Fail(s, "expected at least one node");
    // Looped by hand rather than through ReadList because ReadNode also needs the index, to
    // compare with the node's id.
    for (size_t i = 0; i < it->size(); ++i) d.nodes.push_back(ReadNode((*it)[i], s.Index(i), i));
  }

  ReadList(j, root, "starterSpots", d.starterSpots, ReadStarterSpots);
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
  if (auto it = j.find("staff"); it != j.end()) {
    const JsonSite s = root.Key("staff");
    RequireObjectWith(*it, s, kStaffKeys);
    if (Read(*it, s, "moveSpeed", d.staff.moveSpeed) && !(d.staff.moveSpeed > 0.0f))
      Fail(s.Key("moveSpeed"), fmt::format("expected a number above 0, got {}", Shown((*it)["moveSpeed"])));
    // A helper must be able to carry at least one item, so 0 is turned down here although most
    // other counts accept it.
    Read(*it, s, "carryLimit", d.staff.carryLimit, 1);
    ReadColor(*it, s, "color", d.staff.color);
  }
  ReadList(j, root, "decorations", d.decorations, ReadPlainModel);
  if (auto it = j.find("pacingTarget"); it != j.end()) {
    const JsonSite s = root.Key("pacingTarget");
    RequireObjectWith(*it, s, kPacingKeys);
    // The target is optional as a whole, but once the object is there both ends must be given, so
    // a written bound is never paired with a default one.
    Require(*it, s, "minMinutes", "the shortest play in minutes (a number of at least 0)");
    Require(*it, s, "maxMinutes", "the longest play in minutes (a number above minMinutes)");
    Read(*it, s, "minMinutes", d.pacingTarget.minMinutes);
    Read(*it, s, "maxMinutes", d.pacingTarget.maxMinutes);
    // The lower bound is settled first, so the message for maxMinutes quotes a valid minimum. The
    // range must have some width: 0 and 5 pass, 10 and 10 fail.
    if (!(d.pacingTarget.minMinutes >= 0.0f))
      Fail(s.Key("minMinutes"), fmt::format("expected a number of at least 0, got {}", Shown((*it)["minMinutes"])));
    if (!(d.pacingTarget.maxMinutes > d.pacingTarget.minMinutes))
      Fail(s.Key("maxMinutes"), fmt::format("expected a number above minMinutes ({}), got {}", d.pacingTarget.minMinutes,
                                            Shown((*it)["maxMinutes"])));
  }
  return d;
}

// Passes ReadLevelDef to the shared loader, which supplies the parsed document and the file name
// used in the sites of error messages.
std::optional<LevelDef> LoadLevelFile(const std::string& path, std::string* error) {
  return eng::reader::LoadFile<LevelDef>(path, error,
                                   [](const json& j, const std::string& file) { return ReadLevelDef(j, file); });
}

// Nothing is required at the root, so an empty object gives a default SampleLevelDef. List
// elements start from plain GeneratorDef and PayZoneDef defaults, not from the ones an AreaDef
// sets.
SampleLevelDef ReadSampleLevel(const json& j, const std::string& file) {
  const JsonSite root(file, "");
  RequireObjectWith(j, root, kSampleKeys);
  SampleLevelDef d;
  Read(j, root, "name", d.name);
  if (auto it = j.find("player"); it != j.end()) d.player = ReadPlayer(*it, root.Key("player"), d.player);
  ReadNonNegative(j, root, "maxUpgradeLevel", d.maxUpgradeLevel);
  ReadNonNegative(j, root, "moveSpeedLevel", d.moveSpeedLevel);
  ReadNonNegative(j, root, "collectSpeedLevel", d.collectSpeedLevel);
  ReadNonNegative(j, root, "carryLevel", d.carryLevel);
  ReadNonNegative(j, root, "coinLevel", d.coinLevel);
  ReadList(j, root, "generators", d.generators,
           [](const json& v, const JsonSite& s) { return ReadGenerator(v, s, GeneratorDef{}, kGeneratorKeys); });
  ReadList(j, root, "starterSpots", d.starterSpots, ReadStarterSpots);
  ReadList(j, root, "payZones", d.payZones, [](const json& v, const JsonSite& s) { return ReadPayZone(v, s, PayZoneDef{}); });
  return d;
}

std::optional<SampleLevelDef> LoadSampleLevel(const std::string& path, std::string* error) {
  return eng::reader::LoadFile<SampleLevelDef>(path, error,
                                           [](const json& j, const std::string& file) { return ReadSampleLevel(j, file); });
}
