// The carrying loop end to end in a level assembled from a JSON file, played through the
// scripted pointer; and the file reader's messages.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>

#include "engine/text_file.h"
#include "gameplay/buy_area_controller.h"
#include "gameplay/first_money_pos.h"
#include "gameplay/level_manager.h"
#include "gameplay/money_creater.h"
#include "gameplay/player_controller.h"
#include "gameplay/sample_level.h"
#include "gameplay_fixture.h"
#include "support/unique_dir.h"

namespace {

const std::string kFixtures = std::string(__FILE__).substr(0, std::string(__FILE__).rfind('/')) + "/fixtures/";

class SampleLevelTest : public gptest::GameplayTest {
 protected:
  void Load(const std::string& file) {
    std::string error;
    auto def = LoadSampleLevel(kFixtures + file, &error);
    ASSERT_TRUE(def) << error;
    engine->SetBuildList({{def->name, [this, d = *def](eng::Scene&) { level = BuildSampleLevel(d); }}});
    engine->LoadNow(0);
  }
  // Holds the pointer dragged from `from` towards `to` until done() or the frame limit.
  template <class F>
  int DragUntil(glm::vec2 from, glm::vec2 to, F&& done, int limit = 600) {
    Pointer(true, from);
    Step();
    for (int i = 1; i <= limit; ++i) {
      Pointer(true, to);
      Step();
      if (done()) {
        Pointer(false, to);
        Step();
        return i;
      }
    }
    return -1;
  }
  float Z() const { return level.player.player->transform().position().z; }

  SampleLevel level;
};

TEST_F(SampleLevelTest, ADragCarriesMoneyFromTheGeneratorToAPayZoneThatUnlocks) {
  Load("carry_loop.json");
  PlayerController* player = level.player.player;
  MoneyCreater* gen = level.generators.at(0).creater;
  BuyAreaController* zone = level.payZones.at(0).zone;
  eng::Text* hud = level.hud.moneyText;
  int unlocks = 0;
  zone->Unlock([&] { ++unlocks; });

  Step();
  EXPECT_EQ(hud->text, "000/5.0k");
  EXPECT_EQ(level.generators[0].rateLabel->text, "$1000/s");
  EXPECT_EQ(level.payZones[0].label->text, "$0/2500");
  EXPECT_EQ(gen->max, 60);

  // The pile fills at ten items a second.
  ASSERT_GT(StepUntil([&] { return gen->moneyStack.size() == 60; }), 0);

  // Drag up the screen: the character walks +z, over the starter spot, into the pick-up zone.
  ASSERT_GT(DragUntil({270, 200}, {270, 400}, [&] { return Z() >= 5.3f; }), 0);
  EXPECT_GE(Z(), 5.3f);
  EXPECT_LE(Z(), 5.5f);
  // The starter spot on the way handed its item over at once; it is not back yet.
  EXPECT_TRUE(level.starterSpots.at(0).spots.at(0)->empty);
  EXPECT_GE(player->GetMoney(), 2);

  // Standing in the zone it collects up to the carry limit, then stops.
  ASSERT_GT(StepUntil([&] { return player->Max(ItemType::Money); }), 0);
  Step(120);
  EXPECT_EQ(player->GetMoney(), 50);
  EXPECT_EQ(hud->text, "5.0k/5.0k");

  // On to the pay zone; one item per ready step until the price is paid.
  ASSERT_GT(DragUntil({270, 200}, {270, 400}, [&] { return Z() >= 13.8f; }), 0);
  ASSERT_GT(StepUntil([&] { return unlocks > 0; }), 0);
  EXPECT_EQ(zone->spend, 25);
  EXPECT_EQ(level.payZones[0].label->text, "$2500/2500");
  EXPECT_EQ(player->GetMoney(), 25);
  EXPECT_EQ(hud->text, "2.5k/5.0k");
  Step(120);
  EXPECT_EQ(unlocks, 1);
  EXPECT_EQ(zone->spend, 25);
  EXPECT_EQ(player->GetMoney(), 25);
  // The paid items landed in the zone and are gone.
  EXPECT_EQ(level.payZones[0].root->transform().Find("MoneyPos")->childCount(), 0);
  // The starter spot came back while the player was away.
  EXPECT_FALSE(level.starterSpots[0].spots[0]->empty);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(SampleLevelTest, UpgradeLevelsFromTheFileApplyBeforeTheFirstFrame) {
  const std::string path = gptest::TempDir() + "/levels.json";
  std::ofstream(path) << R"({"carryLevel": 1, "moveSpeedLevel": 2, "collectSpeedLevel": 1, "coinLevel": 2,
                             "generators": [{"maxBase": 10, "creatSpeedBase": 20}]})";
  std::string error;
  auto def = LoadSampleLevel(path, &error);
  ASSERT_TRUE(def) << error;
  level = BuildSampleLevel(*def);
  Step();
  EXPECT_EQ(level.hud.moneyText->text, "000/8.0k");
  EXPECT_EQ(level.levelManager->moveSpeed, 6.0f);
  EXPECT_NEAR(level.levelManager->carrySpeed, 0.135f, 1e-7f);
  EXPECT_EQ(level.generators[0].creater->max, 20);
  EXPECT_EQ(level.generators[0].rateLabel->text, "$30/s");
}

TEST(SampleLevelFileTest, ABadValueNamesTheFileThePathAndWhatWasExpected) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"({"generators": [{}, {"width": 0}]})", "f.json: /generators/1/width: expected an integer of at least 1, got 0"},
      {R"({"generators": [{"length": 2.5}]})", "f.json: /generators/0/length: expected an integer of at least 1, got 2.5"},
      {R"({"generators": [{"itemType": "Gold"}]})",
       "f.json: /generators/0/itemType: expected \"Money\", \"Diamond\" or \"HotDog\", got \"Gold\""},
      {R"({"payZones": [{"position": [0, 0, 1]}]})",
       "f.json: /payZones/0/cost: missing: expected the price in items (an integer of at least 0)"},
      {R"({"payZones": [{"cost": -1}]})", "f.json: /payZones/0/cost: expected an integer of at least 0, got -1"},
      {R"({"player": {"position": [1, 2]}})", "f.json: /player/position: expected an array of 3 numbers, got [1,2]"},
      {R"({"starterSpots": [{"spots": [[0, 0, "x"]]}]})", "f.json: /starterSpots/0/spots/0/2: expected a number, got \"x\""},
      {R"({"payZones": [{"cost": 3, "size": [1, 0, 1]}]})", "f.json: /payZones/0/size: expected three numbers above 0"},
      {R"({"generators": {}})", "f.json: /generators: expected a list, got {}"},
      {R"([1])", "f.json: /: expected an object, got [1]"},
      // The level files' reader: the same keys, ranges and typo check.
      {R"({"generators": [{"maxBase": -1}]})", "f.json: /generators/0/maxBase: expected an integer of at least 0, got -1"},
      {R"({"payZone": []})",
       "f.json: /payZone: unknown key (expected one of: name, player, maxUpgradeLevel, moveSpeedLevel, "
       "collectSpeedLevel, carryLevel, coinLevel, generators, starterSpots, payZones)"},
      {R"({"generators": [{"zoneOfset": [0, 0, 1]}]})",
       "f.json: /generators/0/zoneOfset: unknown key (expected one of: name, position, yaw, width, length, maxBase, "
       "creatSpeedBase, itemType, itemTemplate, zoneOffset, zoneSize, active)"},
  };
  for (const Case& c : cases) {
    try {
      ReadSampleLevel(nlohmann::json::parse(c.json), "f.json");
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const eng::ReadError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(SampleLevelFileTest, AnUnreadableFileIsReportedNotThrown) {
  std::string error;
  EXPECT_FALSE(LoadSampleLevel("/nonexistent/level.json", &error));
  EXPECT_EQ(error, "/nonexistent/level.json: cannot be opened");
  const std::string path = stackyard_test::UniqueDir("gameplay-torn") + "/torn.json";
  std::ofstream(path) << "{\"generators\": [";
  EXPECT_FALSE(LoadSampleLevel(path, &error));
  EXPECT_NE(error.find(path + ": not valid JSON"), std::string::npos) << error;
  // A device never ends; the read stops at the bound of every file named from outside.
  EXPECT_FALSE(LoadSampleLevel("/dev/zero", &error));
  EXPECT_EQ(error, fmt::format("/dev/zero: more than the {} bytes a file we read may have", eng::kMaxStoredFileBytes));
}

TEST(SampleLevelFileTest, AbsentKeysKeepTheirDefaults) {
  const SampleLevelDef d = ReadSampleLevel(nlohmann::json::parse(R"({"payZones": [{"cost": 4}], "generators": [{}]})"), "f.json");
  EXPECT_EQ(d.carryLevel, 0);
  ASSERT_EQ(d.generators.size(), 1u);
  EXPECT_EQ(d.generators[0].width, 3);
  EXPECT_EQ(d.generators[0].itemType, ItemType::Money);
  EXPECT_EQ(d.generators[0].itemTemplate, kItemTemplatePath);
  EXPECT_TRUE(d.generators[0].active);
  // A loose generator's own defaults, not an area's.
  EXPECT_EQ(d.generators[0].name, "Generator");
  EXPECT_EQ(d.generators[0].position, glm::vec3(0.0f));
  EXPECT_EQ(d.generators[0].zoneOffset, glm::vec3(0.0f, 0.0f, 2.0f));
  EXPECT_EQ(d.payZones[0].cost, 4);
  EXPECT_EQ(d.payZones[0].size, glm::vec3(2.5f, 2.0f, 2.5f));
}

}  // namespace
