// The level start (first run, restarts after purchases, the jump to the saved level) and the
// level change through the next-level screen, on real save files across restarts of the app.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <limits>

#include "ads/base_ads_manager.h"
#include "engine/button.h"
#include "engine/rect_transform.h"
#include "engine/ui.h"
#include "gameplay/area_controller.h"
#include "gameplay/buy_area_controller.h"
#include "gameplay/buy_node_controller.h"
#include "gameplay/money_creater.h"
#include "gameplay/node_controller.h"
#include "gameplay/ui_manager.h"
#include "level_fixture.h"

namespace {

constexpr const char* kFreshWorld0 =
    R"({"level":0,"moveSpeedLevel":0,"collectSpeedLevel":0,"carryLevel":0,"nodes":[)"
    R"({"nodeUnlock":false,"areaUnlock":[false,false],"staffLevel":0,"coinLevel":0},)"
    R"({"nodeUnlock":false,"areaUnlock":[false],"staffLevel":0,"coinLevel":0}]})";

class LevelFlowTest : public gptest::LevelTest {
 protected:
  LevelFlowTest() { Install(); }
  BuiltNode& Node(int i) { return level.nodes.at(static_cast<size_t>(i)); }
  BuiltArea& Area(int node, int area) { return Node(node).areas.at(static_cast<size_t>(area)); }
  bool Bought(const BuiltArea& a) const {
    return a.modle->activeInHierarchy() && !a.whiteModle->activeInHierarchy() &&
           !a.payZone.root->activeInHierarchy() && a.generator.root->activeInHierarchy();
  }
  bool ZoneShown(int node) { return Node(node).nextNodeZones.at(0).zone->gameObject().activeInHierarchy(); }
  const std::string& Scene() { return engine->activeScene().name(); }
  // A pointer press and release on the middle of a button, one frame each.
  void WaitOutCelebration() { Step(static_cast<int>(UIManager::Instance()->celebrationSeconds * 60.0f) + 2); }
  void Click(const eng::Button& button) {
    const glm::vec2 p = button.GetComponent<eng::RectTransform>()->screenRect().center();
    Pointer(true, p);
    Step();
    Pointer(false, p);
    Step();
  }
};

TEST_F(LevelFlowTest, AFirstRunCreatesTheNodeListAndWritesItAtOnce) {
  EXPECT_FALSE(SaveExists());
  Enter();
  EXPECT_EQ(Scene(), "World 0");
  EXPECT_EQ(SaveText(), kFreshWorld0);
  EXPECT_EQ(level.levelManager->moveSpeed, 5.0f);
  EXPECT_EQ(level.levelManager->carrySpeed, 0.15f);
  EXPECT_EQ(player()->moneyMax, 50);
  EXPECT_EQ(level.hud.moneyText->text, "000/5.0k");
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(LevelFlowTest, TheSavedUpgradeLevelsSetTheSpeedsAndTheCarryLimit) {
  WriteSave(R"({"level":0,"moveSpeedLevel":2,"collectSpeedLevel":1,"carryLevel":3})");
  Enter();
  EXPECT_EQ(level.levelManager->moveSpeed, 6.0f);
  EXPECT_NEAR(level.levelManager->carrySpeed, 0.135f, 1e-7f);
  EXPECT_EQ(player()->moneyMax, 140);
  EXPECT_EQ(level.hud.moneyText->text, "000/14.0k");
  // The node list was absent, so it was created (and the levels kept).
  EXPECT_EQ(SaveText().rfind(R"({"level":0,"moveSpeedLevel":2,"collectSpeedLevel":1,"carryLevel":3,"nodes":[{)", 0), 0u)
      << SaveText();
}

// An edited record must not feed any 32-bit level into the formulas: each level is brought into
// its row's range at the start, with a warning naming it, and the quit save keeps the fitted
// values.
TEST_F(LevelFlowTest, SavedLevelsOutOfRangeAreFittedWithOneWarningEach) {
  WriteSave(R"({"level":0,"moveSpeedLevel":-3,"collectSpeedLevel":99,"carryLevel":100000000,"nodes":[)"
            R"({"areaUnlock":[false,false],"staffLevel":-1,"coinLevel":-2},{"areaUnlock":[false]}]})");
  Enter();
  const int top = level.levelManager->maxUpgradeLevel;
  ASSERT_GT(top, 0);
  EXPECT_EQ(level.levelManager->moveSpeed, LevelManager::MoveSpeedFor(0));
  EXPECT_EQ(level.levelManager->carrySpeed, LevelManager::CarrySpeedFor(top));
  EXPECT_EQ(player()->moneyMax, 50 + 30 * top);
  const char* expected[] = {"moveSpeedLevel -3", "collectSpeedLevel 99", "carryLevel 100000000",
                            "nodes[0].staffLevel -1", "nodes[0].coinLevel -2"};
  ASSERT_EQ(warnings.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i)
    EXPECT_NE(warnings[i].find(expected[i]), std::string::npos) << warnings[i];

  // The carry limit itself saturates instead of wrapping round.
  player()->UpgradeMoneyCarry(100000000);
  EXPECT_EQ(player()->moneyMax, std::numeric_limits<int32_t>::max());

  Restart();
  const std::string fitted = fmt::format(R"({{"level":0,"moveSpeedLevel":0,"collectSpeedLevel":{0},"carryLevel":{0},)", top);
  EXPECT_EQ(SaveText().rfind(fitted, 0), 0u) << SaveText();
  EXPECT_NE(SaveText().find(R"("staffLevel":0,"coinLevel":0)"), std::string::npos) << SaveText();
}

// The staff and coin rows share the player rows' top: a saved 2147483647 would otherwise reach
// the price rule as level + 1 (signed overflow) and show a negative price.
TEST_F(LevelFlowTest, SavedNodeLevelsAreFittedToTheLevelsTop) {
  WriteSave(R"({"level":0,"nodes":[{"areaUnlock":[false,false],"staffLevel":2147483647,"coinLevel":2147483647},)"
            R"({"areaUnlock":[false],"staffLevel":1,"coinLevel":-2147483648}]})");
  Enter();
  const int top = level.levelManager->maxUpgradeLevel;
  ASSERT_GT(top, 1);
  const char* expected[] = {"nodes[0].staffLevel 2147483647", "nodes[0].coinLevel 2147483647",
                            "nodes[1].coinLevel -2147483648"};
  ASSERT_EQ(warnings.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i)
    EXPECT_NE(warnings[i].find(expected[i]), std::string::npos) << warnings[i];
  Restart();
  EXPECT_NE(SaveText().find(fmt::format(R"("staffLevel":{0},"coinLevel":{0})", top)), std::string::npos) << SaveText();
  EXPECT_NE(SaveText().find(R"("staffLevel":1,"coinLevel":0)"), std::string::npos) << SaveText();
}

TEST_F(LevelFlowTest, ARecordOfALevelWithoutASceneIsKeptAsideBeforeItIsReplaced) {
  const std::string saved = R"({"level":2,"moveSpeedLevel":1,"collectSpeedLevel":0,"carryLevel":0,"nodes":null})";
  WriteSave(saved);
  Enter();
  EXPECT_EQ(SaveText(), kFreshWorld0);
  std::vector<std::string> kept;
  for (const auto& e : std::filesystem::directory_iterator(SaveManager::SaveDirectory()))
    if (e.path().filename().string().rfind("GameData.json.bad-", 0) == 0) kept.push_back(gptest::ReadFile(e.path()));
  EXPECT_EQ(kept, std::vector<std::string>{saved});
}

TEST_F(LevelFlowTest, ARestartShowsTheBoughtAreasAndRunsTheirGeneratorsAtTheCoinLevel) {
  Enter();
  PayAt(ZoneOf(Area(0, 1)), 3);
  ASSERT_TRUE(Bought(Area(0, 1)));
  Node(0).node->LevelUpCoin();
  Restart();  // the quit hook writes the purchase and the coin level
  EXPECT_NE(SaveText().find(R"("areaUnlock":[false,true],"staffLevel":0,"coinLevel":1)"), std::string::npos)
      << SaveText();

  Enter();
  EXPECT_TRUE(Bought(Area(0, 1)));
  EXPECT_FALSE(Bought(Area(0, 0)));
  EXPECT_FALSE(ZoneShown(0));
  MoneyCreater* gen = Area(0, 1).generator.creater;
  // maxBase 20 and creatSpeedBase 40 at coin level 1.
  EXPECT_EQ(gen->max, 30);
  EXPECT_EQ(gen->creatSpeed, 50);
  ASSERT_GT(StepUntil([&] { return !gen->moneyStack.empty(); }, 200), 0);
  // The rest of the level plays on from there.
  PayAt(ZoneOf(Area(0, 0)), 2);
  EXPECT_TRUE(ZoneShown(0));
}

TEST_F(LevelFlowTest, ACompleteButUnpaidNodeShowsItsNextNodeZonesAgainFromZero) {
  Enter();
  PayAt(ZoneOf(Area(0, 0)), 2);
  PayAt(ZoneOf(Area(0, 1)), 3);
  PayAt(ZoneOf(Node(0).nextNodeZones[0]), 2);
  ASSERT_EQ(Node(0).node->spend, 2);
  Restart();

  Enter();
  EXPECT_TRUE(Bought(Area(0, 0)));
  EXPECT_TRUE(Bought(Area(0, 1)));
  EXPECT_TRUE(ZoneShown(0));
  EXPECT_TRUE(Node(0).nextNodeZones[1].zone->gameObject().activeInHierarchy());
  EXPECT_EQ(Node(0).node->spend, 0);
  EXPECT_EQ(Node(0).nextNodeZones[0].label->text, "$0/300");
  EXPECT_FALSE(Node(1).content->activeInHierarchy());
  // Paid again in full, it opens the next node.
  PayAt(ZoneOf(Node(0).nextNodeZones[1]), 3);
  EXPECT_TRUE(Node(1).content->activeInHierarchy());
}

TEST_F(LevelFlowTest, ARestartReplaysFinishedNodesAndAfterTheLastOneOpensTheNextLevelScreen) {
  WriteSave(R"({"level":0,"nodes":[{"nodeUnlock":true,"areaUnlock":[true,true]},)"
            R"({"nodeUnlock":false,"areaUnlock":[false]}]})");
  Enter();
  EXPECT_TRUE(Bought(Area(0, 0)));
  EXPECT_TRUE(Node(1).content->activeInHierarchy());
  EXPECT_FALSE(Node(1).closeModels[0]->activeSelf());
  // A finished node does not show its next-node zones again.
  EXPECT_FALSE(ZoneShown(0));
  EXPECT_FALSE(Bought(Area(1, 0)));
  EXPECT_FALSE(level.hud.nextLevelUI->activeSelf());

  PayAt(ZoneOf(Area(1, 0)), 1);
  ASSERT_TRUE(level.hud.nextLevelUI->activeSelf());
  Restart();
  Enter();
  EXPECT_TRUE(Bought(Area(1, 0)));
  EXPECT_TRUE(level.hud.nextLevelUI->activeSelf());
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(LevelFlowTest, ASavedLevelOneStartedInWorldZeroJumpsToWorldOne) {
  WriteSave(R"({"level":1,"moveSpeedLevel":1,"nodes":[{"nodeUnlock":false,"areaUnlock":[true]}]})");
  Enter();
  // The jump happens at the end of World 0's first frame; World 1 then starts its own level.
  EXPECT_EQ(Scene(), "World 1");
  Step();
  EXPECT_EQ(level.levelManager->level, 1);
  EXPECT_TRUE(Bought(Node(0).areas.at(0)));
  EXPECT_EQ(level.levelManager->moveSpeed, 5.5f);
  EXPECT_EQ(SaveManager::Instance()->data.level, 1);
}

TEST_F(LevelFlowTest, TheNextLevelButtonStartsTheNextLevelWithANewRecord) {
  Enter();
  eng::Prefs::SetInt("MissionProgress", 4);
  Node(0).node->LevelUpCoin();
  for (int i = 0; i < 2; ++i) Node(0).node->UnlockArea(i);
  Node(0).node->FinishNode();
  PayAt(ZoneOf(Area(1, 0)), 1);
  ASSERT_TRUE(level.hud.nextLevelUI->activeSelf());
  warnings.clear();

  // The button waits for the fanfare to play out: a press at once changes nothing.
  Click(*level.hud.nextLevelButton);
  EXPECT_EQ(Scene(), "World 0");
  EXPECT_FALSE(level.hud.nextLevelButton->IsInteractable());
  WaitOutCelebration();
  Click(*level.hud.nextLevelButton);
  EXPECT_EQ(Scene(), "World 1");
  // The record of the new level was written before its scene loaded; its start then creates
  // the node list.
  EXPECT_EQ(SaveText(), R"({"level":1,"moveSpeedLevel":0,"collectSpeedLevel":0,"carryLevel":0,"nodes":null})");
  EXPECT_FALSE(eng::Prefs::HasKey("MissionProgress"));
  Step();
  EXPECT_EQ(SaveManager::Instance()->data.level, 1);
  EXPECT_EQ(SaveText(), R"({"level":1,"moveSpeedLevel":0,"collectSpeedLevel":0,"carryLevel":0,"nodes":[)"
                        R"({"nodeUnlock":false,"areaUnlock":[false],"staffLevel":0,"coinLevel":0}]})");
  // No ads manager: the interstitial is skipped with a warning.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("no ads manager"), std::string::npos) << warnings[0];

  // Level 1 is the highest: the next one is 0 again.
  PayAt(ZoneOf(Node(0).areas.at(0)), 1);
  ASSERT_TRUE(level.hud.nextLevelUI->activeSelf());
  WaitOutCelebration();
  Click(*level.hud.nextLevelButton);
  EXPECT_EQ(Scene(), "World 0");
  Step();
  EXPECT_EQ(SaveText(), kFreshWorld0);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(LevelFlowTest, TheLevelChangeWritesTheClearedRecordBeforeTheNextSceneLoads) {
  Enter();
  level.levelManager->NextLevel();
  // Still in World 0: the load happens at the end of the frame.
  EXPECT_EQ(Scene(), "World 0");
  EXPECT_EQ(SaveText(), R"({"level":1,"moveSpeedLevel":0,"collectSpeedLevel":0,"carryLevel":0,"nodes":null})");
  EXPECT_EQ(level.levelManager->level, 1);
}

// An ads manager that counts the level changes' interstitial requests.
class CountingAds : public BaseAdsManager {
 public:
  int asked = 0;
  void ShowNormalInterstitial() override { ++asked; }
};

TEST_F(LevelFlowTest, AnAdsManagerIsAskedForTheInterstitialInsteadOfWarning) {
  Enter();
  auto* ads = eng::GameObject::Create("AdsManager")->AddComponent<CountingAds>();
  warnings.clear();
  level.levelManager->NextLevel();
  EXPECT_EQ(ads->asked, 1);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// Records that do not fit the scene are started soundly instead of indexing past the lists.
TEST_F(LevelFlowTest, ARecordThatDoesNotFitTheLevelIsFittedOrStartedAfresh) {
  struct Case {
    const char* saved;
    const char* scene;      // where play ends up
    const char* areaUnlock; // node 0's entry after the start
  };
  const Case cases[] = {
      // A level with no scene: this level from a new record.
      {R"({"level":7,"carryLevel":2})", "World 0", "[false,false]"},
      // Too few nodes, a null area list: kept where it fits, fresh entries elsewhere.
      {R"({"level":0,"nodes":[{"areaUnlock":null}]})", "World 0", "[false,false]"},
      // Too many areas and nodes: the extras are dropped.
      {R"({"level":0,"nodes":[{"areaUnlock":[true,false,true]},{},{}]})", "World 0", "[true,false]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    // After the restart: the quit hook writes the record of the run before.
    Restart();
    WriteSave(c.saved);
    Enter();
    EXPECT_EQ(Scene(), c.scene);
    ASSERT_TRUE(SaveManager::Instance()->data.nodes.has_value());
    const auto& nodes = *SaveManager::Instance()->data.nodes;
    ASSERT_EQ(nodes.size(), 2u);
    std::string bought = "[";
    for (bool b : *nodes[0].areaUnlock) bought += std::string(bought.size() > 1 ? "," : "") + (b ? "true" : "false");
    EXPECT_EQ(bought + "]", c.areaUnlock);
    EXPECT_EQ(nodes[1].areaUnlock->size(), 1u);
    // Node 0 is not complete, so its next-node zones stay hidden.
    EXPECT_FALSE(ZoneShown(0));
    EXPECT_EQ(player()->moneyMax, 50);
    EXPECT_FALSE(warnings.empty());
  }
}

}  // namespace
