// Areas and nodes: purchases through the pay zones' trigger path, completion of a node, the
// shared next-node counter and its labels, and the node's coin and staff levels.
#include <gtest/gtest.h>

#include "gameplay/area_controller.h"
#include "gameplay/buy_area_controller.h"
#include "gameplay/buy_node_controller.h"
#include "gameplay/money_area_controller.h"
#include "gameplay/money_creater.h"
#include "gameplay/node_controller.h"
#include "gameplay/ui_manager.h"
#include "level_fixture.h"

namespace {

class NodeTest : public gptest::LevelTest {
 protected:
  NodeTest() {
    Install();
    Enter();
  }
  BuiltNode& Node(int i) { return level.nodes.at(static_cast<size_t>(i)); }
  BuiltArea& Area(int node, int area) { return Node(node).areas.at(static_cast<size_t>(area)); }
  ::Node& Entry(int i) { return SaveManager::Instance()->data.nodes->at(static_cast<size_t>(i)); }
  bool Bought(const BuiltArea& a) const {
    return a.modle->activeSelf() && !a.whiteModle->activeSelf() && !a.payZone.root->activeSelf() &&
           a.generator.root->activeSelf();
  }
  bool ZonesShown(int node) {
    for (auto& z : Node(node).nextNodeZones)
      if (!z.zone->gameObject().activeInHierarchy()) return false;
    return true;
  }
  void PayArea(int node, int area) { PayAt(ZoneOf(Area(node, area)), Area(node, area).payZone.zone->cost); }
};

TEST_F(NodeTest, TheSceneStartsWithNodeZeroOpenAndEverythingElseWaiting) {
  EXPECT_TRUE(Node(0).content->activeInHierarchy());
  EXPECT_FALSE(Node(1).content->activeInHierarchy());
  EXPECT_FALSE(Node(1).openModels.at(0)->activeSelf());
  EXPECT_TRUE(Node(1).closeModels.at(0)->activeSelf());
  for (auto& a : Node(0).areas) {
    EXPECT_FALSE(Bought(a));
    EXPECT_TRUE(a.whiteModle->activeInHierarchy());
    EXPECT_FALSE(a.generator.root->activeSelf());
  }
  EXPECT_FALSE(ZonesShown(0));
  EXPECT_EQ(Node(0).nextNodeZones[0].label->text, "$0/300");
  EXPECT_EQ(Area(0, 0).payZone.label->text, "$0/200");
  EXPECT_EQ(Area(0, 1).area->areaID, 1);
  EXPECT_EQ(Area(0, 1).area->nodeController.get(), Node(0).node);
  EXPECT_FALSE(level.hud.nextLevelUI->activeSelf());
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(NodeTest, AreasBoughtInAnyOrderCompleteTheNodeWithTheLastOne) {
  PayArea(0, 1);
  EXPECT_TRUE(Bought(Area(0, 1)));
  EXPECT_FALSE(Bought(Area(0, 0)));
  EXPECT_EQ(*Entry(0).areaUnlock, (std::vector<bool>{false, true}));
  // What readers of the level (the bot's view) ask: the area's own answer, by its record.
  EXPECT_TRUE(Area(0, 1).area->IsBought());
  EXPECT_FALSE(Area(0, 0).area->IsBought());
  EXPECT_FALSE(Area(1, 0).area->IsBought());
  EXPECT_FALSE(ZonesShown(0));

  PayArea(0, 0);
  EXPECT_TRUE(Bought(Area(0, 0)));
  EXPECT_EQ(*Entry(0).areaUnlock, (std::vector<bool>{true, true}));
  // A next-node price: its zones are shown, and the node waits for it.
  EXPECT_TRUE(ZonesShown(0));
  EXPECT_FALSE(Entry(0).nodeUnlock);
  EXPECT_FALSE(Node(1).content->activeInHierarchy());
  // The bought generators run.
  MoneyCreater* gen = Area(0, 1).generator.creater;
  EXPECT_EQ(gen->max, 20);
  EXPECT_EQ(Area(0, 1).generator.rateLabel->text, "$40/s");
  ASSERT_GT(StepUntil([&] { return !gen->moneyStack.empty(); }, 400), 0);
}

TEST_F(NodeTest, BothNextNodeZonesCountTowardOnePriceAndShowIt) {
  PayArea(0, 0);
  PayArea(0, 1);
  ASSERT_TRUE(ZonesShown(0));
  auto& a = Node(0).nextNodeZones[0];
  auto& b = Node(0).nextNodeZones[1];

  PayAt(ZoneOf(a), 2);
  EXPECT_EQ(Node(0).node->spend, 2);
  EXPECT_EQ(a.label->text, "$200/300");
  EXPECT_EQ(b.label->text, "$200/300");
  EXPECT_FALSE(Entry(0).nodeUnlock);
  EXPECT_FALSE(Node(0).node->IsFinished());

  // Three carried, one needed: the other zone takes one and no more.
  PayAt(ZoneOf(b), 3);
  EXPECT_EQ(Node(0).node->spend, 3);
  EXPECT_EQ(player()->GetMoney(), 2);
  EXPECT_EQ(a.label->text, "$300/300");
  EXPECT_EQ(b.label->text, "$300/300");
  EXPECT_TRUE(Entry(0).nodeUnlock);
  EXPECT_TRUE(Node(0).node->IsFinished());
  EXPECT_FALSE(Node(1).node->IsFinished());
  // The finished node opened the next one.
  EXPECT_TRUE(Node(1).content->activeInHierarchy());
  EXPECT_TRUE(Node(1).openModels[0]->activeSelf());
  EXPECT_FALSE(Node(1).closeModels[0]->activeSelf());
  EXPECT_EQ(Area(1, 0).payZone.label->text, "$0/100");
  EXPECT_FALSE(level.hud.nextLevelUI->activeSelf());
}

TEST_F(NodeTest, WithoutANextNodePriceTheLastAreaFinishesTheNodeAndTheLastNodeEndsTheLevel) {
  Node(0).node->UnlockArea(0);
  Node(0).node->UnlockArea(1);
  Node(0).node->FinishNode();
  ASSERT_TRUE(Node(1).content->activeInHierarchy());

  // A price of 1: the first item buys the area, which finishes the node at once.
  PayAt(ZoneOf(Area(1, 0)), 1);
  EXPECT_EQ(Area(1, 0).payZone.label->text, "$100/100");
  EXPECT_TRUE(Bought(Area(1, 0)));
  EXPECT_TRUE(Entry(1).nodeUnlock);
  EXPECT_TRUE(level.hud.nextLevelUI->activeSelf());
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(NodeTest, ANextNodePriceOfOneIsPaidByTheFirstItem) {
  Node(0).node->nextNodeCost = 1;
  Node(0).node->ChangeText();
  Node(0).node->UnlockArea(0);
  Node(0).node->UnlockArea(1);
  PayAt(ZoneOf(Node(0).nextNodeZones[0]), 2);
  EXPECT_EQ(Node(0).nextNodeZones[0].label->text, "$100/100");
  EXPECT_EQ(Node(0).nextNodeZones[1].label->text, "$100/100");
  EXPECT_EQ(player()->GetMoney(), 1);
  EXPECT_TRUE(Entry(0).nodeUnlock);
}

TEST_F(NodeTest, ACoinLevelRaisedBeforeAPurchaseReachesTheGeneratorWhenBought) {
  NodeController* node = Node(0).node;
  node->LevelUpCoin();
  node->LevelUpCoin();
  EXPECT_EQ(node->GetCoinLevel(), 2);
  EXPECT_EQ(Entry(0).coinLevel, 2);

  PayArea(0, 0);
  // maxBase 10 and creatSpeedBase 20 at level 2: 20 items, 30 a second.
  EXPECT_EQ(Area(0, 0).generator.creater->max, 20);
  EXPECT_EQ(Area(0, 0).generator.creater->creatSpeed, 30);
  EXPECT_EQ(Area(0, 0).generator.rateLabel->text, "$30/s");

  // A bought area follows further upgrades at once.
  node->LevelUpCoin();
  EXPECT_EQ(Area(0, 0).generator.creater->creatSpeed, 35);
  EXPECT_EQ(Area(0, 0).generator.rateLabel->text, "$35/s");
}

TEST_F(NodeTest, TheStaffLevelRisesByOneWhateverTheArgumentAndHiresUpToTheCap) {
  NodeController* node = Node(0).node;
  node->LevelUpStaff(5);
  node->LevelUpStaff(-3);
  EXPECT_EQ(node->GetStaffLevel(), 2);
  EXPECT_EQ(node->staff.size(), 2u);
  // Hiring for a level never touches the record, and stops at the node's cap of 3.
  node->InitLevelUpStaff(9);
  EXPECT_EQ(Entry(0).staffLevel, 2);
  EXPECT_EQ(node->staff.size(), 3u);
  node->LevelUpStaff(0);
  EXPECT_EQ(node->GetStaffLevel(), 3);
  EXPECT_EQ(node->staff.size(), 3u);
  EXPECT_EQ(node->GetArea(), (std::vector<bool>{false, false}));
}

// A purchase reaches the disk when it is made, so a crash right after it keeps what was paid.
TEST_F(NodeTest, EachPurchaseIsWrittenToTheSaveFileWhenItIsMade) {
  const auto onDisk = [&] { return UserData::FromJson(SaveText(), nullptr); };
  PayArea(0, 0);
  ASSERT_TRUE(onDisk());
  EXPECT_EQ(*onDisk()->nodes->at(0).areaUnlock, (std::vector<bool>{true, false}));
  PayArea(0, 1);
  EXPECT_EQ(*onDisk()->nodes->at(0).areaUnlock, (std::vector<bool>{true, true}));
  EXPECT_FALSE(onDisk()->nodes->at(0).nodeUnlock);
  PayAt(ZoneOf(Node(0).nextNodeZones[0]), 3);
  EXPECT_TRUE(Entry(0).nodeUnlock);
  EXPECT_TRUE(onDisk()->nodes->at(0).nodeUnlock);
}

}  // namespace
