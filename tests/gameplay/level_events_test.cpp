// The level's event stream through a real level: each happening raised once, by the component
// that made it happen, with who and where; nothing raised for what a restart brings back.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "framework/level_events.h"
#include "gameplay/buy_area_controller.h"
#include "gameplay/money_creater.h"
#include "level_fixture.h"

namespace {

// Node 0: one area of price 12 and a next-node price of 2; node 1: one area of price 1, which
// finishes the level.
constexpr const char* kWorld0 = R"({
  "level": 0,
  "ground": {"fence": false},
  "nodes": [
    {"id": 0, "nextNodeCost": 2, "nextNodeZones": [{"name": "BuyNode", "position": [-7, 0, 0]}],
     "areas": [{"name": "A0", "position": [-4, 0, 8], "yaw": 180, "payZone": {"cost": 12},
                "generator": {"maxBase": 10, "creatSpeedBase": 400}}]},
    {"id": 1, "areas": [{"name": "B0", "position": [0, 0, -8], "payZone": {"cost": 1}}]}
  ]
})";

// Its Step hides the inherited one, so that every frame stepped through this class also gathers
// that frame's events.
class LevelEventsTest : public gptest::LevelTest {
 protected:
  LevelEventsTest() {
    // The stream is one object for the whole program, so whatever an earlier test left in it has
    // to go before the level is installed.
    LevelEvents::GetInstance()->Clear();
    Install(gptest::ParseLevel(kWorld0));
  }
  // Runs before the base destructors, so the stream is emptied before the fixture below takes its
  // own state down.
  ~LevelEventsTest() override { LevelEvents::GetInstance()->Clear(); }

  // What the frames so far raised, read after each frame and cleared, as the session does.
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      engine->Step(gptest::kFrame);
      for (const LevelEvent& e : LevelEvents::GetInstance()->events()) seen.push_back(e);
      // Without this the next frame would copy the same events again and every count below would
      // come out too high.
      LevelEvents::GetInstance()->Clear();
    }
  }
  // Copies in the order raised, so the tests can read a running total by index.
  std::vector<LevelEvent> Of(LevelEventKind kind) const {
    std::vector<LevelEvent> out;
    std::copy_if(seen.begin(), seen.end(), std::back_inserter(out), [kind](const LevelEvent& e) { return e.kind == kind; });
    return out;
  }
  // The fixture's helpers step through engine->Step; these go through Step above.
  void PayHere(glm::vec3 p, int n) {
    // The items are handed straight to the player and not fetched from a generator, so a payment
    // can be made before anything is bought.
    for (int i = 0; i < n; ++i) {
      eng::GameObject* item = eng::Resources::Instantiate(kItemTemplatePath);
      item->transform().SetLocalPosition(player()->transform().position());
      player()->PickUp(ItemType::Money, &item->transform());
    }
    Step(31);
    MoveTo(p);
    // Ends when the money is gone or has stood still for 30 frames in a row. The second limit
    // stops the loop when the zone takes no more and the player still holds some; any change in
    // the money sets the count back to 0.
    for (int idle = 0, last = player()->GetMoney(); player()->GetMoney() > 0 && idle < 30;) {
      Step();
      idle = player()->GetMoney() == last ? idle + 1 : 0;
      last = player()->GetMoney();
    }
    // Leaves the zone at once, so that the items of a following call are not paid into this one
    // while they are being picked up.
    MoveTo(kAway);
    Step();
  }

  std::vector<LevelEvent> seen;
};

TEST_F(LevelEventsTest, APayOfTwelveItemsIsTwelvePayEventsAndOneAreaBought) {
  engine->LoadNow(1);
  Step();
  // Drops what loading raised, so the counts below belong to the payment alone.
  seen.clear();
  PayHere(ZoneOf(level.nodes[0].areas[0]), 12);

  const auto paid = Of(LevelEventKind::ItemPaid);
  ASSERT_EQ(paid.size(), 12u);
  for (int i = 0; i < 12; ++i) {
    const LevelEvent& e = paid[static_cast<size_t>(i)];
    EXPECT_EQ(e.by, EventCarrier::Player);
    EXPECT_EQ(e.into, EventPayTarget::Area);
    EXPECT_EQ(e.node, 0);
    EXPECT_EQ(e.area, 0);
    EXPECT_EQ(e.amount, 1);
    // paid is the running total after the item, 1 to 12, whereas amount stays 1 and price stays 12
    // throughout.
    EXPECT_EQ(e.paid, i + 1);
    EXPECT_EQ(e.price, 12);
    EXPECT_EQ(e.source.get(), level.nodes[0].areas[0].payZone.zone);
  }
  const auto bought = Of(LevelEventKind::AreaBought);
  ASSERT_EQ(bought.size(), 1u);
  EXPECT_EQ(bought[0].node, 0);
  EXPECT_EQ(bought[0].area, 0);
  // The area is bought by the last item, and after it.
  const auto last = std::find_if(seen.begin(), seen.end(), [](const LevelEvent& e) { return e.kind == LevelEventKind::AreaBought; });
  // std::prev on the first element would be undefined, so the purchase must not come first.
  ASSERT_NE(last, seen.begin());
  EXPECT_EQ(std::prev(last)->kind, LevelEventKind::ItemPaid);
  EXPECT_EQ(std::prev(last)->paid, 12);
  // Exactly the twelve handed over. The area's pick-up zone lies on the pay zone's spot by
  // default, so a player lingering there after the purchase could add to this count.
  EXPECT_EQ(Of(LevelEventKind::ItemPicked).size(), 12u);
  EXPECT_TRUE(Of(LevelEventKind::NodeFinished).empty());
  EXPECT_TRUE(Of(LevelEventKind::LevelFinished).empty());
}

TEST_F(LevelEventsTest, TheLastNodePaidFinishesNodeAndLevelOnceEach) {
  engine->LoadNow(1);
  Step();
  PayHere(ZoneOf(level.nodes[0].areas[0]), 12);
  PayHere(ZoneOf(level.nodes[0].nextNodeZones[0]), 2);
  const auto toNode = Of(LevelEventKind::ItemPaid);
  // Twelve into the area and two into the next node; seen is not cleared between the two payments.
  ASSERT_EQ(toNode.size(), 14u);
  EXPECT_EQ(toNode.back().into, EventPayTarget::Node);
  EXPECT_EQ(toNode.back().paid, 2);
  ASSERT_EQ(Of(LevelEventKind::NodeFinished).size(), 1u);
  EXPECT_EQ(Of(LevelEventKind::NodeFinished)[0].node, 0);
  // Node 1 is still unpaid, so finishing node 0 must not end the level.
  EXPECT_TRUE(Of(LevelEventKind::LevelFinished).empty());

  // Node 1 has a single area and no next-node price, so this one item buys the area, finishes the
  // node and ends the level.
  PayHere(ZoneOf(level.nodes[1].areas[0]), 1);
  const auto nodes = Of(LevelEventKind::NodeFinished);
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[1].node, 1);
  EXPECT_EQ(Of(LevelEventKind::AreaBought).size(), 2u);
  ASSERT_EQ(Of(LevelEventKind::LevelFinished).size(), 1u);
  // In the order they happened: the item, the area, its node, the level.
  const size_t n = seen.size();
  // The generator bought in node 0 goes on making items, which can fall between any two events;
  // making and picking are left out so that the order of the rest can be compared.
  std::vector<LevelEventKind> tail;
  for (const LevelEvent& e : seen)
    if (e.kind != LevelEventKind::ItemMade && e.kind != LevelEventKind::ItemPicked) tail.push_back(e.kind);
  // tail.end() - 4 below needs at least four elements.
  ASSERT_GE(tail.size(), 4u) << n;
  EXPECT_EQ(std::vector<LevelEventKind>(tail.end() - 4, tail.end()),
            (std::vector<LevelEventKind>{LevelEventKind::ItemPaid, LevelEventKind::AreaBought,
                                         LevelEventKind::NodeFinished, LevelEventKind::LevelFinished}));
}

TEST_F(LevelEventsTest, EveryItemAGeneratorMakesIsOneEvent) {
  engine->LoadNow(1);
  Step();
  PayHere(ZoneOf(level.nodes[0].areas[0]), 12);
  MoneyCreater* creater = level.nodes[0].areas[0].generator.creater;
  seen.clear();
  const size_t before = creater->moneyStack.size();
  // At 400 a second towards 100, an item comes about every 15 frames, so 120 frames are time for
  // several.
  Step(120);
  const auto made = Of(LevelEventKind::ItemMade);
  EXPECT_GT(made.size(), 0u);
  // The pile's growth equals the number of events because the player stands away and takes nothing
  // in the meantime.
  EXPECT_EQ(made.size(), creater->moneyStack.size() - before);
  for (const LevelEvent& e : made) EXPECT_EQ(e.source.get(), creater);
}

TEST_F(LevelEventsTest, ARestartBringsBackThePurchasesWithoutRaisingThem) {
  engine->LoadNow(1);
  Step();
  PayHere(ZoneOf(level.nodes[0].areas[0]), 12);
  PayHere(ZoneOf(level.nodes[0].nextNodeZones[0]), 2);
  Restart();
  // Empties both the stream and the copy, so that what follows comes from the second load alone.
  LevelEvents::GetInstance()->Clear();
  seen.clear();
  engine->LoadNow(1);
  Step();
  EXPECT_TRUE(level.nodes[0].areas[0].modle->activeInHierarchy());
  // The area is back, and its generator works again, so new items are the one kind of event
  // allowed; a purchase or a finished node here would count twice for whoever listens.
  for (const LevelEvent& e : seen) EXPECT_EQ(e.kind, LevelEventKind::ItemMade) << static_cast<int>(e.kind);
}

}  // namespace
