// The level file reader: defaults, the one message for each kind of bad file, the shipped
// levels, and the build list that refuses to start on a bad file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "engine/engine.h"
#include "engine/resources.h"
#include "gameplay/build_list.h"
#include "gameplay/building_shapes.h"
#include "gameplay/level_file.h"
#include "gameplay/price_scale.h"
#include "support/unique_dir.h"

namespace {

using nlohmann::json;

// The smallest valid level.
json Minimal() {
  // Most tests edit a copy of this, so each planted fault is the sole difference from a level that
  // reads without error.
  return json::parse(R"({"level": 0, "nodes": [{"id": 0, "areas": [{"payZone": {"cost": 5}}]}]})");
}

std::string Levels() { return eng::Resources::AssetsDir() + "/levels"; }

TEST(LevelFileTest, AbsentKeysTakeTheirDefaults) {
  // The second argument is the name put in front of error messages; no file is opened here.
  const LevelDef d = ReadLevelDef(Minimal(), "f.json");
  // The scene's name comes from the level number and the node's name below from its id, not from
  // keys in the file.
  EXPECT_EQ(d.SceneName(), "World 0");
  EXPECT_EQ(d.maxUpgradeLevel, 5);
  EXPECT_EQ(d.upgradeRows.carry, 10);
  ASSERT_EQ(d.nodes.size(), 1u);
  const NodeDef& n = d.nodes[0];
  EXPECT_EQ(n.name, "Node 0");
  EXPECT_EQ(n.nextNodeCost, 0);
  EXPECT_EQ(n.nodeBase, 10);
  EXPECT_EQ(n.staffCap, 3);
  EXPECT_EQ(n.staffSpawn, glm::vec3(0.0f));
  EXPECT_EQ(d.staff.carryLimit, 20);
  const AreaDef& a = n.areas.at(0);
  EXPECT_EQ(a.payZone.cost, 5);
  EXPECT_EQ(a.payZone.name, "BuyArea");
  // A file cannot change this: active is an unknown key for an area's generator, as a case further
  // down shows.
  EXPECT_FALSE(a.generator.active);
  // The pick-up zone lies on the pay zone's spot, the pile and the building behind it.
  EXPECT_EQ(a.generator.position + a.generator.zoneOffset, a.payZone.position);
  EXPECT_EQ(a.modle.position, glm::vec3(0.0f, 0.0f, -6.5f));
  EXPECT_EQ(a.whiteModle.parts.at(0).color, kWhiteModelColor);

  // A generator given in part keeps the area's defaults, not a loose generator's.
  json j = Minimal();
  // Only width is given. The reader has to lay it over the area's own generator defaults; starting
  // from a plain GeneratorDef would lose the zone offset checked below.
  j["nodes"][0]["areas"][0]["generator"] = json::parse(R"({"width": 4})");
  const GeneratorDef g = ReadLevelDef(j, "f.json").nodes[0].areas[0].generator;
  EXPECT_EQ(g.width, 4);
  EXPECT_EQ(g.name, "MoneyArea");
  EXPECT_EQ(g.zoneOffset, a.generator.zoneOffset);
  EXPECT_EQ(g.position, a.generator.position);
  EXPECT_FALSE(g.active);
}

TEST(LevelFileTest, TheWhitePlaceholderFollowsTheFinishedModelUnlessGiven) {
  json j = Minimal();
  // Two parts: one with shape, size and colour given, one with just an offset, so both given and
  // default values have to reach the placeholder.
  j["nodes"][0]["areas"][0]["modle"] = json::parse(
      R"({"position": [1, 0, -4], "yaw": 90, "parts": [{"shape": "Cylinder", "size": [2, 5, 2], "color": [1, 0, 0]},
                                                      {"offset": [0, 6, 0]}]})");
  const AreaDef a = ReadLevelDef(j, "f.json").nodes[0].areas[0];
  ASSERT_EQ(a.whiteModle.parts.size(), 2u);
  EXPECT_EQ(a.whiteModle.position, glm::vec3(1.0f, 0.0f, -4.0f));
  EXPECT_EQ(a.whiteModle.yaw, 90.0f);
  EXPECT_EQ(a.whiteModle.parts[0].shape, eng::MeshShape::Cylinder);
  // The placeholder takes over shape and place but not colour; the finished model keeps its red,
  // as the next line checks.
  EXPECT_EQ(a.whiteModle.parts[0].color, kWhiteModelColor);
  // Three numbers make an opaque colour: the fourth component becomes 1.
  EXPECT_EQ(a.modle.parts[0].color, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(a.modle.parts[1].shape, eng::MeshShape::Box);

  // Given in part: position and solid are replaced, while the parts still come from the finished
  // model, hence two of them below.
  j["nodes"][0]["areas"][0]["whiteModle"] = json::parse(R"({"position": [0, 0, -9], "solid": false})");
  const AreaDef b = ReadLevelDef(j, "f.json").nodes[0].areas[0];
  EXPECT_EQ(b.whiteModle.position, glm::vec3(0.0f, 0.0f, -9.0f));
  EXPECT_FALSE(b.whiteModle.solid);
  EXPECT_EQ(b.whiteModle.parts.size(), 2u);
}

TEST(LevelFileTest, ABuildingByKindIsItsPartsAndItsPlaceholderKeepsTheShapeInWhite) {
  json j = Minimal();
  // Camera and ground ride along in this test so that their keys are read at least once with
  // values other than the defaults.
  j["camera"] = json::parse(R"({"offset": [0, 18, -10], "lookAhead": 3, "fieldOfView": 44})");
  j["ground"] = json::parse(R"({"size": [30, 60], "centre": [0, 12], "paved": true})");
  j["nodes"][0]["areas"][0]["modle"] = json::parse(
      R"({"position": [0, 0, -6.5], "building": {"kind": "Bakery", "size": [4, 3, 3], "color": [1, 0, 0]}})");
  const LevelDef d = ReadLevelDef(j, "f.json");
  EXPECT_EQ(d.camera.offset, glm::vec3(0.0f, 18.0f, -10.0f));
  EXPECT_EQ(d.camera.lookAhead, 3.0f);
  EXPECT_EQ(d.camera.fieldOfView, 44.0f);
  EXPECT_EQ(d.ground.centre, glm::vec2(0.0f, 12.0f));
  EXPECT_TRUE(d.ground.paved);
  const AreaDef& a = d.nodes[0].areas[0];
  // The size is left out here while the file says 4 x 3 x 3, so the comparison also relies on that
  // being BuildingDef's default. Change the default and this test has to name the size.
  const std::vector<ModelPartDef> expected = BuildingParts({.kind = BuildingKind::Bakery, .color = {1, 0, 0, 1}});
  // Equal counts first, because the loop indexes both lists by the length of expected.
  ASSERT_EQ(a.modle.parts.size(), expected.size());
  ASSERT_EQ(a.whiteModle.parts.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(a.modle.parts[i].offset, expected[i].offset) << i;
    EXPECT_EQ(a.whiteModle.parts[i].size, expected[i].size) << i;
    // Every part turns white, roof and trimmings included, not just the walls.
    EXPECT_EQ(a.whiteModle.parts[i].color, kWhiteModelColor) << i;
  }
  EXPECT_EQ(a.modle.parts[0].color, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));  // the walls
}

TEST(BuildingShapesTest, EveryKindStandsOnTheGroundWithinItsPlotAndShowsItsOwnFeature) {
  for (const std::string_view name : {"Box", "Stall", "Bakery", "Shop", "Tower", "Hall", "House"}) {
    // Written out by hand, so a new kind has to be added here to be checked.
    const std::optional<BuildingKind> kind = BuildingKindNamed(name);
    ASSERT_TRUE(kind) << name;
    // Name to kind and back again must give the same text.
    EXPECT_EQ(BuildingKindName(*kind), name);
    const BuildingDef def{.kind = *kind, .size = {4.0f, 3.0f, 3.0f}};
    const std::vector<ModelPartDef> parts = BuildingParts(def);
    ASSERT_GE(parts.size(), 3u) << name;
    // bottom starts far above and top at the ground, so the first part sets the bottom and the
    // tops can only raise the other.
    float bottom = 1e9f, top = 0.0f;
    for (const ModelPartDef& p : parts) {
      // A part's offset is its centre: one at height 1 that is 2 high reaches from 0 to 2.
      bottom = std::min(bottom, p.offset.y - 0.5f * p.size.y);
      top = std::max(top, p.offset.y + 0.5f * p.size.y);
      // Nothing reaches far past the plot (awnings and eaves overhang a little).
      EXPECT_LE(std::abs(p.offset.x) + 0.5f * p.size.x, 0.5f * def.size.x + 0.5f) << name;
      // With a plot of 4 x 3 the limits are 2.5 to each side and 2.4 to front and back. Depth gets
      // the larger allowance, 0.9 against 0.5.
      EXPECT_LE(std::abs(p.offset.z) + 0.5f * p.size.z, 0.5f * def.size.z + 0.9f) << name;
    }
    // Checks the lowest part from both sides: a building that floats fails as well as one that
    // sinks into the ground.
    EXPECT_NEAR(bottom, 0.0f, 1e-4f) << name << " stands on the ground";
    EXPECT_GE(top, 2.5f) << name;
  }
  // Names are matched by exact case.
  EXPECT_FALSE(BuildingKindNamed("box"));
  // Each kind's own feature: the chimney rises over a bakery's roof, the tower's mast over its
  // top storey, the stall's awning stripes alternate.
  auto highest = [](BuildingKind k) {
    // Uses the default size for every kind, so the heights compared below differ by shape alone.
    float top = 0.0f;
    for (const ModelPartDef& p : BuildingParts({.kind = k})) top = std::max(top, p.offset.y + 0.5f * p.size.y);
    return top;
  };
  EXPECT_GT(highest(BuildingKind::Bakery), highest(BuildingKind::Box) + 1.0f);
  EXPECT_GT(highest(BuildingKind::Tower), highest(BuildingKind::Bakery));
  // A pure red accent makes the coloured stripes countable by exact colour.
  const BuildingDef stall{.kind = BuildingKind::Stall, .accentColor = {1, 0, 0, 1}};
  int red = 0, white = 0;
  for (const ModelPartDef& p : BuildingParts(stall)) {
    if (p.color == stall.accentColor) ++red;
    if (p.color == glm::vec4(0.97f, 0.97f, 0.95f, 1.0f)) ++white;
  }
  EXPECT_GE(red, 3);
  // Equal numbers of red and white stripes, three or more of each.
  EXPECT_EQ(red, white);
}

TEST(LevelFileTest, ABadFileStopsWithOneMessageNamingTheFileThePathAndWhatIsWrong) {
  struct Case {
    // Edits the level in place. Writing to a key that is not there creates it, which is how the
    // generator cases get a generator object that Minimal does not have.
    std::function<void(json&)> edit;
    const char* message;
  };
  // Parsed once and captured by reference in the case that appends a second node; that case then
  // changes the id of its own copy.
  const json node1 = json::parse(R"({"id": 1, "areas": [{"payZone": {"cost": 1}}]})");
  // The reader throws at the first error it meets, so each case plants a single fault.
  // LevelChecker is the one that gathers several.
  const Case cases[] = {
      {[](json& j) { j.erase("level"); }, "f.json: /level: missing: expected the level number (an integer of at least 0)"},
      {[](json& j) { j["level"] = "0"; }, "f.json: /level: expected an integer of at least 0, got \"0\""},
      {[](json& j) { j.erase("nodes"); }, "f.json: /nodes: missing: expected the level's list of nodes"},
      {[](json& j) { j["nodes"] = json::array(); }, "f.json: /nodes: expected at least one node"},
      {[](json& j) { j["nodes"] = json::object(); }, "f.json: /nodes: expected a list of nodes, got {}"},
      {[](json& j) { j["nodes"][0].erase("id"); }, "f.json: /nodes/0/id: missing: expected the node's id (0)"},
      {[&](json& j) { j["nodes"].push_back(node1); j["nodes"][1]["id"] = 2; },
       "f.json: /nodes/1/id: expected 1 (nodes are numbered in file order from 0), got 2"},
      {[](json& j) { j["nodes"][0]["id"] = true; }, "f.json: /nodes/0/id: expected a 32-bit integer, got true"},
      {[](json& j) { j["nodes"][0].erase("areas"); }, "f.json: /nodes/0/areas: missing: expected the node's list of areas"},
      {[](json& j) { j["nodes"][0]["areas"] = json::array(); }, "f.json: /nodes/0/areas: expected at least one area"},
      {[](json& j) { j["nodes"][0]["nextNodeCost"] = 5; },
       "f.json: /nodes/0/nextNodeZones: expected at least one pay zone for the next-node price of 5"},
      {[](json& j) { j["nodes"][0]["nextNodeCost"] = -1; },
       "f.json: /nodes/0/nextNodeCost: expected an integer of at least 0, got -1"},
      {[](json& j) { j["nodes"][0]["areas"][0].erase("payZone"); },
       "f.json: /nodes/0/areas/0/payZone: missing: expected the area's pay zone (an object with its cost)"},
      {[](json& j) { j["nodes"][0]["areas"][0]["payZone"].erase("cost"); },
       "f.json: /nodes/0/areas/0/payZone/cost: missing: expected the price in items (an integer of at least 0)"},
      {[](json& j) { j["nodes"][0]["areas"][0]["payZone"]["cost"] = 0; },
       "f.json: /nodes/0/areas/0/payZone/cost: expected an integer of at least 1, got 0"},
      {[](json& j) { j["nodes"][0]["areas"][0]["generator"]["width"] = 0; },
       "f.json: /nodes/0/areas/0/generator/width: expected an integer of at least 1, got 0"},
      {[](json& j) { j["nodes"][0]["areas"][0]["generator"]["length"] = -2; },
       "f.json: /nodes/0/areas/0/generator/length: expected an integer of at least 1, got -2"},
      {[](json& j) { j["nodes"][0]["areas"][0]["generator"]["itemType"] = "Gold"; },
       "f.json: /nodes/0/areas/0/generator/itemType: expected \"Money\", \"Diamond\" or \"HotDog\", got \"Gold\""},
      {[](json& j) { j["nodes"][0]["areas"][0]["generator"]["creatSpeedBase"] = -5; },
       "f.json: /nodes/0/areas/0/generator/creatSpeedBase: expected an integer of at least 0, got -5"},
      {[](json& j) { j["nodes"][0]["areas"][0]["generator"]["active"] = true; },
       "f.json: /nodes/0/areas/0/generator/active: unknown key (expected one of: name, position, yaw, width, length, "
       "maxBase, creatSpeedBase, itemType, itemTemplate, zoneOffset, zoneSize)"},
      {[](json& j) { j["nodez"] = 1; },
       "f.json: /nodez: unknown key (expected one of: level, maxUpgradeLevel, player, ground, camera, nodes, starterSpots, "
       "upgradeZone, upgradeRows, staff, decorations, pacingTarget)"},
      {[](json& j) { j["pacingTarget"] = json::parse(R"({"minMinutes": 8})"); },
       "f.json: /pacingTarget/maxMinutes: missing: expected the longest play in minutes (a number above minMinutes)"},
      {[](json& j) { j["pacingTarget"] = json::parse(R"({"minMinutes": 15, "maxMinutes": 8})"); },
       "f.json: /pacingTarget/maxMinutes: expected a number above minMinutes (15), got 8"},
      {[](json& j) { j["pacingTarget"] = json::parse(R"({"minMinutes": -1, "maxMinutes": 8})"); },
       "f.json: /pacingTarget/minMinutes: expected a number of at least 0, got -1"},
      {[](json& j) { j["pacingTarget"] = json::parse(R"({"minMinutes": 1, "maxMinutes": 8, "fps": 60})"); },
       "f.json: /pacingTarget/fps: unknown key (expected one of: minMinutes, maxMinutes)"},
      {[](json& j) { j["nodes"][0]["areas"][0]["modle"] = json::parse(R"({"parts": [{"shape": "Cone"}]})"); },
       "f.json: /nodes/0/areas/0/modle/parts/0/shape: expected \"Box\", \"Sphere\", \"Capsule\", \"Cylinder\", \"Quad\" "
       "or \"Ring\", got \"Cone\""},
      {[](json& j) { j["nodes"][0]["closeModels"] = json::parse(R"([{"parts": [{"color": [2, 0, 0]}]}])"); },
       "f.json: /nodes/0/closeModels/0/parts/0/color/0: expected a number from 0 to 1, got 2"},
      {[](json& j) { j["decorations"] = json::parse(R"([{"parts": []}])"); },
       "f.json: /decorations/0/parts: expected at least one part"},
      {[](json& j) { j["ground"] = json::parse(R"({"size": [0, 10]})"); },
       "f.json: /ground/size: expected two numbers above 0"},
      {[](json& j) { j["nodes"][0]["nextNodeZones"] = json::parse(R"([{"size": [3, 2]}])"); },
       "f.json: /nodes/0/nextNodeZones/0/size: expected an array of 3 numbers, got [3,2]"},
      {[](json& j) { j["nodes"][0]["nextNodeZones"] = json::parse(R"([{"hideWhenFinished": 1}])"); },
       "f.json: /nodes/0/nextNodeZones/0/hideWhenFinished: expected true or false, got 1"},
      {[](json& j) { j["starterSpots"] = json::parse(R"([{"spots": [[0, 0]]}])"); },
       "f.json: /starterSpots/0/spots/0: expected an array of 3 numbers, got [0,0]"},
      {[](json& j) { j["upgradeRows"] = json::parse(R"({"carry": 1.5})"); },
       "f.json: /upgradeRows/carry: expected an integer of at least 0, got 1.5"},
      {[](json& j) { j["nodes"][0]["staffCap"] = -1; },
       "f.json: /nodes/0/staffCap: expected an integer of at least 0, got -1"},
      {[](json& j) { j["staff"] = json::parse(R"({"moveSpeed": 0})"); },
       "f.json: /staff/moveSpeed: expected a number above 0, got 0"},
      {[](json& j) { j["staff"] = json::parse(R"({"carryLimit": 0})"); },
       "f.json: /staff/carryLimit: expected an integer of at least 1, got 0"},
      {[](json& j) { j["camera"] = json::parse(R"({"offset": [0, -2, -10]})"); },
       "f.json: /camera/offset: expected a height (the second number) above 0"},
      {[](json& j) { j["camera"] = json::parse(R"({"fieldOfView": 0})"); },
       "f.json: /camera/fieldOfView: expected degrees above 0 and at most 120, got 0"},
      {[](json& j) { j["camera"] = json::parse(R"({"fieldOfView": 170})"); },
       "f.json: /camera/fieldOfView: expected degrees above 0 and at most 120, got 170"},
      {[](json& j) { j["decorations"] = json::parse(R"([{"building": {"kind": "Castle"}}])"); },
       "f.json: /decorations/0/building/kind: expected \"Box\", \"Stall\", \"Bakery\", \"Shop\", \"Tower\", \"Hall\" or "
       "\"House\", got \"Castle\""},
      {[](json& j) { j["decorations"] = json::parse(R"([{"building": {"size": [4, 0, 3]}}])"); },
       "f.json: /decorations/0/building/size: expected three numbers above 0"},
      {[](json& j) { j["decorations"] = json::parse(R"([{"building": {}, "parts": [{}]}])"); },
       "f.json: /decorations/0/building: expected either \"parts\" or \"building\", not both"},
      {[](json& j) { j["nodes"][0]["areas"][0]["modle"] = json::parse(R"({"building": {"roof": [1, 0, 0]}})"); },
       "f.json: /nodes/0/areas/0/modle/building/roof: unknown key (expected one of: kind, size, color, roofColor, "
       "accentColor)"},
      {[](json& j) { j["player"] = json::parse(R"({"speed": 3})"); },
       "f.json: /player/speed: unknown key (expected one of: position, yaw, radius, height, carryAnchor, diamondMax, "
       "hotDogMax)"},
  };
  for (const Case& c : cases) {
    json j = Minimal();
    c.edit(j);
    try {
      ReadLevelDef(j, "f.json");
      // Reached when nothing was thrown; the JSON is printed because the cases carry no names.
      ADD_FAILURE() << "accepted " << j.dump();
    } catch (const eng::ReadError& e) {
      // The whole text is compared, the lists of allowed keys included. A new key in a section
      // therefore means a new text in that section's unknown-key case.
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // Comments are no error.
  json j = Minimal();
  // A key that starts with an underscore is passed over at any depth, here at the top and inside a
  // node, and its value may be of any type.
  j["_note"] = "anything";
  j["nodes"][0]["_why"] = {1, 2};
  EXPECT_NO_THROW(ReadLevelDef(j, "f.json"));
}

TEST(LevelFileTest, TheShippedLevelsHaveThreeAndFourNodes) {
  std::string error;
  const auto w0 = LoadLevelFile(Levels() + "/world0.json", &error);
  // Stops on failure with the reader's message, since the lines below look inside the optional.
  ASSERT_TRUE(w0) << error;
  const auto w1 = LoadLevelFile(Levels() + "/world1.json", &error);
  ASSERT_TRUE(w1) << error;
  EXPECT_EQ(w0->level, 0);
  EXPECT_EQ(w1->level, 1);
  EXPECT_EQ(w0->nodes.size(), 3u);
  EXPECT_EQ(w1->nodes.size(), 4u);
  // Each names the band of play its prices are tuned for.
  EXPECT_EQ(w0->pacingTarget.minMinutes, 8.0f);
  EXPECT_EQ(w0->pacingTarget.maxMinutes, 15.0f);
  EXPECT_EQ(w1->pacingTarget.minMinutes, 15.0f);
  EXPECT_EQ(w1->pacingTarget.maxMinutes, 30.0f);
  // Pointers into the two optionals, so the levels are not copied.
  for (const LevelDef* d : {&*w0, &*w1}) {
    // The last node ends the level; the others are sold on.
    EXPECT_EQ(d->nodes.back().nextNodeCost, 0);
    // i + 1 < size leaves out the last node, which the line above has already dealt with.
    for (size_t i = 0; i + 1 < d->nodes.size(); ++i) EXPECT_GT(d->nodes[i].nextNodeCost, 0) << d->SceneName() << " " << i;
    // A paid next-node zone is no target any more: both levels hide theirs.
    for (const NodeDef& n : d->nodes)
      for (const NextNodeZoneDef& z : n.nextNodeZones) EXPECT_TRUE(z.hideWhenFinished) << d->SceneName() << " " << n.id;
  }
}

class BuildListTest : public ::testing::Test {
 protected:
  BuildListTest() {
    // A folder for each test, so files written by one cannot be read by another.
    dir = stackyard_test::UniqueDir("gameplay-build-list");
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next line runs.
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
  std::filesystem::path dir;
};

TEST_F(BuildListTest, BootThenWorldZeroAndWorldOne) {
  std::string error;
  // Made without options, to check names and order; the engine below gets a second list that
  // carries the add-on.
  const auto list = MakeGameBuildList(&error);
  ASSERT_TRUE(list) << error;
  ASSERT_EQ(list->size(), 3u);
  EXPECT_EQ((*list)[0].name, "Boot");
  EXPECT_EQ((*list)[1].name, "World 0");
  EXPECT_EQ((*list)[2].name, "World 1");

  // Until the boot screen exists, the boot scene goes on to index 1 at once.
  eng::EngineConfig config;
  config.dataDir = dir.string();
  eng::Engine engine(config);
  int added = 0;
  BuildListOptions options;
  // An add-on is called with the definition and the finished level; comparing the node counts
  // shows that the two belong together.
  options.levelAddOns.push_back([&](const LevelDef& d, BuiltLevel& level) {
    EXPECT_EQ(level.nodes.size(), d.nodes.size());
    ++added;
  });
  engine.SetBuildList(*MakeGameBuildList(&error, options));
  engine.LoadNow(0);
  EXPECT_EQ(engine.activeScene().name(), "Boot");
  // A single frame is enough for the boot scene to move on to World 0.
  engine.Step(1 / 60.0f);
  EXPECT_EQ(engine.activeScene().name(), "World 0");
  // One call for one level built: the boot scene itself must not run the add-ons.
  EXPECT_EQ(added, 1);
}

TEST_F(BuildListTest, ABadLevelFileIsFoundWhenItsLevelIsBuiltAndBuildsNothing) {
  // World 0 stays good throughout, so a message can only be about World 1.
  Write("world0.json", Minimal().dump());
  json wrongPlace = Minimal();  // says level 0 in the place of level 1
  json bad = Minimal();
  // The level number is set right here, so that the width is the fault reported and not the place
  // in the list.
  bad["level"] = 1;
  bad["nodes"][0]["areas"][0]["generator"] = json::parse(R"({"width": 0})");
  // Messages for files on disk start with the full path, so the expected texts are built from it.
  const std::string w1 = (dir / "world1.json").string();
  const struct {
    const char* what;
    // An empty optional leaves the file out, which differs from a file with empty text.
    std::optional<std::string> text;  // nullopt: no file
    std::string message;              // the start of the message
  } cases[] = {
      {"a bad value", bad.dump(), w1 + ": /nodes/0/areas/0/generator/width: expected an integer of at least 1, got 0"},
      {"the wrong place", wrongPlace.dump(), w1 + ": /level: expected 1 (the file's place in the build list), got 0"},
      {"no file", std::nullopt, w1 + ": cannot be opened"},
      {"broken JSON", std::string("{\"level\": 1, \"nodes\": ["), w1 + ": not valid JSON"},
  };
  for (const auto& c : cases) {
    // The previous case ends with a repaired file in place; unless it is removed, the case without
    // a file would find that one and load it.
    std::filesystem::remove(dir / "world1.json");
    if (c.text) Write("world1.json", *c.text);
    std::vector<std::string> messages;
    BuildListOptions options;
    // Collects the messages, so the test can check both how many there were and what they say.
    options.onLevelFileError = [&](const std::string& m) { messages.push_back(m); };
    std::string error;
    // Nothing is read yet: the list stands whatever the files hold.
    auto list = MakeBuildList(dir.string(), &error, options);
    ASSERT_TRUE(list) << c.what;
    ASSERT_EQ(list->size(), 3u);
    // The name comes from the place in the list; the file behind it has not been opened.
    EXPECT_EQ((*list)[2].name, "World 1");

    eng::EngineConfig config;
    config.dataDir = (dir / "data").string();
    eng::Engine engine(config);
    engine.SetBuildList(std::move(*list));
    engine.LoadNow(1);
    // Loading one level must not report on another one's file.
    EXPECT_TRUE(messages.empty()) << c.what << ": World 0's file is good";
    EXPECT_FALSE(engine.activeScene().GetRootGameObjects().empty());
    engine.LoadNow(2);
    ASSERT_EQ(messages.size(), 1u) << c.what;
    // rfind with position 0 asks whether the message starts with the text; what follows it, such
    // as the parser's own words, is left open.
    EXPECT_EQ(messages[0].rfind(c.message, 0), 0u) << c.what << ": " << messages[0];
    // The scene does become the active one although its file is bad; it simply holds no objects.
    EXPECT_EQ(engine.activeScene().name(), "World 1");
    EXPECT_TRUE(engine.activeScene().GetRootGameObjects().empty()) << c.what << ": nothing of the level is built";
    // Loading the level again while the file is unchanged tells the same.
    engine.LoadNow(2);
    // Two messages in all, so the failure of the first load is not remembered in silence.
    ASSERT_EQ(messages.size(), 2u) << c.what;
    EXPECT_EQ(messages[1], messages[0]);
    // A file put right is read again at the next load of its level: a designer's fix shows.
    json fixed = Minimal();
    fixed["level"] = 1;
    // Neither the build list nor the engine is made anew, so the repaired text can only arrive by
    // reading the file at the load itself.
    Write("world1.json", fixed.dump());
    engine.LoadNow(2);
    // Still the two from before: the good load adds no message.
    EXPECT_EQ(messages.size(), 2u) << c.what;
    EXPECT_FALSE(engine.activeScene().GetRootGameObjects().empty()) << c.what;
  }
}

TEST_F(BuildListTest, ADesignersFileAndAPriceScaleChangeWhatIsBuilt) {
  // The designer's World 1 in a file of its own, a level of one area priced 10.
  json mine = Minimal();
  mine["level"] = 1;
  mine["nodes"][0]["areas"][0]["payZone"]["cost"] = 10;
  Write("mine.json", mine.dump());
  std::vector<int> prices;
  BuildListOptions options;
  // Indexed by level number. The empty entry leaves World 0 with the file from the levels folder,
  // as the two path checks below show.
  options.levelFiles = {"", (dir / "mine.json").string()};
  options.priceScale = 1.5f;
  // Add-ons see the prices after scaling, which makes this the place to check them.
  options.levelAddOns.push_back([&](const LevelDef& d, BuiltLevel&) {
    for (const NodeDef& n : d.nodes)
      for (const AreaDef& a : n.areas) prices.push_back(a.payZone.cost);
  });
  std::string error;
  EXPECT_EQ(LevelFilePath(Levels(), options, 0), Levels() + "/world0.json");
  EXPECT_EQ(LevelFilePath(Levels(), options, 1), (dir / "mine.json").string());
  eng::EngineConfig config;
  config.dataDir = (dir / "data").string();
  eng::Engine engine(config);
  engine.SetBuildList(*MakeBuildList(Levels(), &error, options));
  // Index 2, because the boot scene takes index 0 and moves each level up by one.
  engine.LoadNow(2);
  // 10 x 1.5 = 15, and a single entry shows that the designer's level was built and not the
  // shipped World 1.
  EXPECT_EQ(prices, (std::vector<int>{15}));
}

// A next-node price of 0 has to survive any scale: it marks the last node, and raising it to 1
// would put a node on sale that does not exist. Other prices never fall below 1: at 0.01 a price
// of 12 becomes 0.12, rounds to 0 and is lifted to 1.
TEST(PriceScaleTest, ScalesEveryPriceToWholeItemsAndKeepsPricesPayable) {
  const struct {
    float scale;
    int32_t cost, next, base, row;  // before
    int32_t costAfter, nextAfter, baseAfter, rowAfter;
  } cases[] = {
      {1.0f, 12, 96, 10, 10, 12, 96, 10, 10},
      {1.2f, 12, 96, 10, 10, 14, 115, 12, 12},  // 14.4, 115.2: rounded to the nearest item
      {0.8f, 12, 0, 10, 0, 10, 0, 8, 0},        // 9.6 -> 10; a price of 0 stays 0
      {0.01f, 12, 96, 10, 10, 1, 1, 1, 1},      // a price stays at least one item
  };
  for (const auto& c : cases) {
    // Built by hand and not read from JSON, so the test covers the scaling and none of the
    // reader's rules.
    LevelDef d;
    d.nodes.resize(1);
    d.nodes[0].areas.resize(1);
    d.nodes[0].areas[0].payZone.cost = c.cost;
    d.nodes[0].nextNodeCost = c.next;
    d.nodes[0].nodeBase = c.base;
    // All the rows get the same price, so one expected number serves for those checked below.
    d.upgradeRows = {c.row, c.row, c.row};
    // Changes the definition in place, which is why each case starts from a new one.
    ScalePrices(d, c.scale);
    EXPECT_EQ(d.nodes[0].areas[0].payZone.cost, c.costAfter) << c.scale;
    EXPECT_EQ(d.nodes[0].nextNodeCost, c.nextAfter) << c.scale;
    EXPECT_EQ(d.nodes[0].nodeBase, c.baseAfter) << c.scale;
    EXPECT_EQ(d.upgradeRows.moveSpeed, c.rowAfter) << c.scale;
    EXPECT_EQ(d.upgradeRows.carry, c.rowAfter) << c.scale;
  }
}

}  // namespace

// Text found by fuzzing the readers: each once ended the process (an uncaught exception, a
// stack overflow, a division by zero); each must be a message naming the file instead.
TEST(LevelFileTest, HostileTextIsAMessageNotACrash) {
  // 100,000 opening brackets and as many closing ones: well-formed JSON, so it is the depth limit
  // of 64 that has to refuse it.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // The opposite shape: one flat list of 100,001 numbers, some 200,000 characters long, standing
  // where a node should be.
  std::string wide = "[1";
  for (int i = 0; i < 100000; ++i) wide += ",1";
  wide += "]";
  // In the grid case 65536 x 65536 is 2^32, which is 0 in 32 bits; the limit of 1000 on width
  // refuses it before any such product matters.
  const struct {
    const char* what;
    std::string text;
    std::string message;  // the start of the error
  } cases[] = {
      {"a number beyond a double", R"({"level": 0, "nodes": [{"areas": [{"payZone": {"cost": 1e400}}]}]})",
       "f.json: not valid JSON: "},
      {"nesting 100,000 deep", R"({"level": 0, "nodes": )" + deep + "}", "f.json: nested deeper than 64 levels"},
      {"a grid that wraps to 0", R"({"level": 0, "nodes": [{"id": 0, "areas": [{"payZone": {"cost": 1},
         "generator": {"width": 65536, "length": 65536}}]}]})",
       "f.json: /nodes/0/areas/0/generator/width: expected an integer of at most 1000, got 65536"},
      {"a number beyond a float", R"({"level": 0, "player": {"yaw": 1e300}, "nodes": [{"id": 0, "areas": [{"payZone": {"cost": 1}}]}]})",
       "f.json: /player/yaw: expected a number within the float range, got 1e+300"},
      // Only the start of the value is quoted, and only that much is ever written out.
      {"a huge value quoted", R"({"level": 0, "nodes": [)" + wide + "]}", "f.json: /nodes/0: "},
  };
  for (const auto& c : cases) {
    // Adds the case's name to every failure in the loop body, so the checks need not repeat it.
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(eng::reader::ReadText<LevelDef>(c.text, "f.json", &error, ReadLevelDef));
    // Compares the start alone, and prints at most 200 characters on failure so that a runaway
    // message does not flood the log.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error.substr(0, 200);
    // Holds for the wide list too: its text runs to some 200,000 characters, so the message must
    // quote a short piece of it.
    EXPECT_LT(error.size(), 300u);
    // The sample-level reader shares the parsing: the same text is a message there too.
    EXPECT_FALSE(eng::reader::ReadText<SampleLevelDef>(c.text, "f.json", &error, ReadSampleLevel));
    EXPECT_FALSE(error.empty());
  }
}
