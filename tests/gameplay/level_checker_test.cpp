// The designer's level check: a table of levels with faults planted in a good one, each fault
// found with its JSON path, several at once all found, and the shipped levels found clean.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/resources.h"
#include "gameplay/level_checker.h"

namespace {

using nlohmann::json;

// Two areas facing each other across a small plaza, the upgrade zone to one side.
json CheckerGoodLevel() {
  // Both prices are at least 1 and the one node sells no further node, so the checker has nothing
  // to report here. Keep it that way: the cases compare whole problem lists, so a problem added to
  // this base would turn up in the result of every test that edits it.
  return json::parse(R"({
    "level": 0,
    "ground": {"size": [30, 30]},
    "upgradeZone": {"position": [6, 0, 0]},
    "nodes": [{"id": 0, "areas": [
      {"name": "A", "position": [0, 0, 5], "yaw": 180, "payZone": {"cost": 5}},
      {"name": "B", "position": [0, 0, -5], "payZone": {"cost": 9}}
    ]}]
  })");
}

// Order and duplicates are kept on purpose, because the tests compare the result as a whole: the
// overlap case expects /upgradeZone twice, once for each problem found with it.
std::vector<std::string> CheckerPointers(const std::vector<LevelProblem>& problems) {
  std::vector<std::string> out;
  for (const LevelProblem& p : problems) out.push_back(p.pointer);
  return out;
}

TEST(LevelChecker, FindsEachPlantedFaultWithItsPath) {
  // The unedited level has to pass first; otherwise a pointer in the lists below could come from
  // the base and not from the planted fault.
  ASSERT_TRUE(LevelChecker::Check(CheckerGoodLevel(), "f.json").empty());
  const struct {
    const char* fault;
    std::function<void(json&)> plant;
    std::vector<std::string> pointers;
    // Matched as a substring, so a case may quote the message from its file name on or just its
    // telling middle.
    const char* message;  // a part of the first problem's message
  } cases[] = {
      {"two unknown keys", [](json& j) { j["nodez"] = 1; j["nodes"][0]["areas"][0]["colour"] = "red"; },
       {"/nodez", "/nodes/0/areas/0/colour"}, "unknown key"},
      {"a zone walled in", [](json& j) {
         // The part is centred 1 above the ground and is 2 high, so it stands on the ground and
         // covers x -2 to 2 and z -7 to -3, with area B's zone at (0, -5) in the middle.
         j["decorations"] = json::parse(R"([{"position": [0, 0, -5], "parts": [{"offset": [0, 1, 0], "size": [4, 2, 4]}]}])");
       },
       // Its pick-up zone lies on the same spot.
       {"/nodes/0/areas/1/payZone", "/nodes/0/areas/1/generator"},
       "f.json: /nodes/0/areas/1/payZone: the pay zone of area \"B\" cannot be reached on foot"},
      {"a zone behind the next node's closed models", [](json& j) {
         // A price for the next node also needs a pay zone to pay it in, so both are set; leaving
         // out the zone would add a second problem to the case.
         j["nodes"][0]["nextNodeCost"] = 3;
         j["nodes"][0]["nextNodeZones"] = json::parse(R"([{"position": [-6, 0, 0]}])");
         // Indexing one past the end of a mutable JSON array appends, so this makes node 1 without
         // a push_back.
         j["nodes"][1] = json::parse(R"({"id": 1, "areas": [{"name": "C", "position": [10, 0, 10], "payZone": {"cost": 4}}],
           "closeModels": [{"position": [10, 0, 10], "parts": [{"size": [6, 2, 6]}]}]})");
         // The closed model stays: node 1's own open models never take it away.
         j["decorations"] = json::parse(R"([{"position": [10, 0, 10], "parts": [{"size": [6, 2, 6]}]}])");
       },
       {"/nodes/1/areas/0/payZone", "/nodes/1/areas/0/generator"}, "cannot be reached on foot from the player's start once node 1 opens"},
      {"overlapping zones", [](json& j) { j["upgradeZone"]["position"] = json::parse("[0.5, 0, -5.5]"); },
       {"/upgradeZone", "/upgradeZone"}, "f.json: /upgradeZone: the upgrade zone overlaps the pay zone of area \"B\" (/nodes/0/areas/1/payZone)"},
      {"a free upgrade row", [](json& j) { j["upgradeRows"] = json::parse(R"({"carry": 0})"); },
       {"/upgradeRows/carry"}, "expected a price of at least 1, got 0: the upgrade would cost nothing"},
      {"a free node upgrade", [](json& j) { j["nodes"][0]["nodeBase"] = 0; }, {"/nodes/0/nodeBase"},
       "the node's staff and coin upgrades would cost nothing"},
      {"an area price of 0", [](json& j) { j["nodes"][0]["areas"][0]["payZone"]["cost"] = 0; },
       {"/nodes/0/areas/0/payZone/cost"}, "expected an integer of at least 1, got 0"},
      {"a node without areas", [](json& j) { j["nodes"][0]["areas"] = json::array(); }, {"/nodes/0/areas"},
       "f.json: /nodes/0/areas: expected at least one area"},
      {"a generator above the ground", [](json& j) { j["nodes"][0]["areas"][0]["generator"] = json::parse(R"({"position": [0, 2, -3]})"); },
       {"/nodes/0/areas/0/generator/position"}, "the pile stands 2 above the ground"},
      {"a generator beyond the edge", [](json& j) { j["nodes"][0]["areas"][1]["generator"] = json::parse(R"({"position": [0, 0, -20]})"); },
       {"/nodes/0/areas/1/generator/position", "/nodes/0/areas/1/generator"}, "is off the 30 x 30 ground"},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case, so that faults do not add up from one case to the next.
    json j = CheckerGoodLevel();
    c.plant(j);
    std::optional<LevelDef> def;
    const std::vector<LevelProblem> problems = LevelChecker::Check(j, "f.json", &def);
    EXPECT_EQ(CheckerPointers(problems), c.pointers) << c.fault;
    // Stops here on an empty list, since the next line reads problems[0].
    ASSERT_FALSE(problems.empty()) << c.fault;
    EXPECT_NE(problems[0].message.find(c.message), std::string::npos) << c.fault << ": " << problems[0].message;
    EXPECT_FALSE(def) << c.fault << ": a level with problems is no level to play";
  }
}

TEST(LevelChecker, FindsEveryProblemOfAFileNotOnlyTheFirst) {
  json j = CheckerGoodLevel();
  // A zone size takes three numbers.
  j["nodes"][0]["areas"][0]["payZone"]["size"] = json::parse("[3, 2]");  // a bad value
  // width is a key the generator knows, so the expected pointer names speed alone.
  j["nodes"][0]["areas"][1]["generator"] = json::parse(R"({"width": 2, "speed": 4})");  // an unknown key
  // A price of 0 is a readable value; it is the checker that asks for at least 1. The case
  // therefore mixes problems of reading with a problem of judgement.
  j["upgradeRows"] = json::parse(R"({"moveSpeed": 0})");  // a free upgrade
  const std::vector<LevelProblem> problems = LevelChecker::Check(j, "f.json");
  // The order matters too: the areas in file order, then the upgrade rows, although the rows were
  // not planted in the order of their reporting.
  EXPECT_EQ(CheckerPointers(problems), (std::vector<std::string>{"/nodes/0/areas/0/payZone/size", "/nodes/0/areas/1/generator/speed",
                                                          "/upgradeRows/moveSpeed"}));
}

TEST(LevelChecker, AGroundTooLargeToWalkIsCheckedForTheRest) {
  json j = CheckerGoodLevel();
  j["ground"]["size"] = json::parse("[100000, 100000]");
  j["upgradeRows"] = json::parse(R"({"carry": 0})");
  // An exact list: the huge ground brings no problem of its own and no zone is called unreachable,
  // while the free carry row is still found.
  EXPECT_EQ(CheckerPointers(LevelChecker::Check(j, "f.json")), (std::vector<std::string>{"/upgradeRows/carry"}));
}

TEST(LevelChecker, AFileThatCannotBeOpenedIsOneProblemForTheWholeFile) {
  const std::string path = eng::Resources::AssetsDir() + "/levels/no-such-level.json";
  const std::vector<LevelProblem> problems = LevelChecker::CheckFile(path);
  ASSERT_EQ(problems.size(), 1u);
  // An empty JSON pointer stands for the whole document.
  EXPECT_EQ(problems[0].pointer, "");
  EXPECT_NE(problems[0].message.find("cannot be opened"), std::string::npos) << problems[0].message;
}

TEST(LevelChecker, TheShippedLevelsAreClean) {
  for (const char* name : {"world0.json", "world1.json"}) {
    // Declared inside the loop, so the second level cannot pass on the definition read from the
    // first.
    std::optional<LevelDef> def;
    const std::vector<LevelProblem> problems = LevelChecker::CheckFile(eng::Resources::AssetsDir() + "/levels/" + name, &def);
    // One failure for each problem, so a broken level shows its whole list in a single run.
    for (const LevelProblem& p : problems) ADD_FAILURE() << p.message;
    EXPECT_TRUE(def) << name;
  }
}

}  // namespace
