// Starter money spots: immediate hand-over and the one-a-second random refill.
#include <gtest/gtest.h>

#include <set>

#include "engine/random.h"
#include "gameplay/first_money_area_controller.h"
#include "gameplay/first_money_pos.h"
#include "gameplay/money_controller.h"
#include "gameplay/player_controller.h"
#include "gameplay_fixture.h"

namespace {

class StarterSpotsTest : public gptest::GameplayTest {
 protected:
  StarterSpotsTest() {
    prefabs::BuildLevelManager(5);
    prefabs::BuildHud({});
    PlayerDef p;
    p.position = kAway;
    player = prefabs::BuildPlayer(p).player;
    player->UpgradeMoneyCarry(0);
    StarterSpotsDef def;
    def.position = glm::vec3(0.0f, 0.0f, 5.0f);
    // Side by side: a character standing on the middle one touches all three.
    def.spots = {{-0.7f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.7f, 0.0f, 0.0f}};
    def.spotSize = glm::vec3(0.8f, 2.0f, 0.8f);
    spots = prefabs::BuildStarterSpots(def);
  }
  // Items lying on a spot (its children that are items).
  static int ItemsOn(const FirstMoneyPos& spot) {
    int n = 0;
    for (eng::Transform* c : spot.transform().children()) n += c->gameObject().GetComponent<MoneyController>() ? 1 : 0;
    return n;
  }
  int Filled() const {
    int n = 0;
    for (FirstMoneyPos* s : spots.spots) n += s->empty ? 0 : 1;
    return n;
  }

  static constexpr glm::vec3 kAway{20.0f, 0.0f, 20.0f};
  PlayerController* player = nullptr;
  prefabs::StarterSpotsParts spots;
};

TEST_F(StarterSpotsTest, EverySpotStartsFilledWithAMoneyItem) {
  Step();
  for (FirstMoneyPos* s : spots.spots) {
    EXPECT_FALSE(s->empty);
    ASSERT_TRUE(s->money);
    EXPECT_EQ(s->money->transform().parent(), &s->transform());
    EXPECT_EQ(s->money->transform().localPosition(), glm::vec3(0.0f));
    auto* mc = s->money->GetComponent<MoneyController>();
    EXPECT_TRUE(mc->money->activeSelf());
    EXPECT_FALSE(mc->diamond->activeSelf());
    EXPECT_FALSE(mc->hotdog->activeSelf());
  }
}

TEST_F(StarterSpotsTest, HandsOverAtOnceAndRefillsOneASecondInRandomOrder) {
  Step(3);
  player->transform().SetLocalPosition(glm::vec3(0.0f, 0.0f, 5.0f));
  // All three in the first physics step that sees the carrier on them: no cool-down.
  gptest::Timeline taken = Record(3, [&] { return player->GetMoney(); });
  ASSERT_EQ(taken.events.size(), 1u);
  EXPECT_EQ(player->GetMoney(), 3);
  EXPECT_EQ(spots.manager->EmptyList.size(), 3u);
  // The manager's refill order is the seeded source's.
  player->transform().SetLocalPosition(kAway);
  Step(2);

  std::vector<int> refillFrames;
  std::vector<FirstMoneyPos*> order;
  for (int f = 1; f <= 240 && order.size() < 3; ++f) {
    std::vector<bool> before;
    for (FirstMoneyPos* s : spots.spots) before.push_back(s->empty);
    Step();
    for (size_t i = 0; i < 3; ++i)
      if (before[i] && !spots.spots[i]->empty) {
        refillFrames.push_back(f);
        order.push_back(spots.spots[i]);
      }
  }
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(std::set<FirstMoneyPos*>(order.begin(), order.end()).size(), 3u);
  // One per second (whole frames): 60 subtractions of 1/60 bring 1 to 0 or just below it.
  EXPECT_EQ(refillFrames[1] - refillFrames[0], refillFrames[2] - refillFrames[1]);
  EXPECT_GE(refillFrames[1] - refillFrames[0], 60);
  EXPECT_LE(refillFrames[1] - refillFrames[0], 61);
  EXPECT_TRUE(spots.manager->EmptyList.empty());
  EXPECT_EQ(spots.manager->countDown, 1.0f);
  // Each spot holds exactly one item again, none doubled.
  for (FirstMoneyPos* s : spots.spots) EXPECT_EQ(ItemsOn(*s), 1);
  Step(200);
  EXPECT_EQ(spots.manager->countDown, 1.0f);  // rests while nothing is empty
}

TEST_F(StarterSpotsTest, TheRefillOrderFollowsTheSeed) {
  auto orderWithSeed = [&](uint64_t seed) {
    eng::Random::InitState(seed);
    for (FirstMoneyPos* s : spots.spots) {
      s->empty = true;
      spots.manager->SetEmpty(s);
    }
    std::vector<FirstMoneyPos*> order;
    while (!spots.manager->EmptyList.empty()) {
      std::vector<FirstMoneyPos*> before;
      for (auto& r : spots.manager->EmptyList) before.push_back(r.get());
      spots.manager->Creat();
      for (FirstMoneyPos* s : before) {
        bool still = false;
        for (auto& r : spots.manager->EmptyList) still = still || r.get() == s;
        if (!still) order.push_back(s);
      }
    }
    return order;
  };
  Step();
  EXPECT_EQ(orderWithSeed(11), orderWithSeed(11));
  std::set<std::vector<FirstMoneyPos*>> seen;
  for (uint64_t seed = 1; seed <= 12; ++seed) seen.insert(orderWithSeed(seed));
  EXPECT_GT(seen.size(), 1u);  // random, not the emptying order
}

TEST_F(StarterSpotsTest, AFullCarrierLeavesTheSpotFilled) {
  Step(3);
  player->UpgradeMoneyCarry(-1);  // a limit of 20
  for (int i = 0; i < 20; ++i) player->PickUp(ItemType::Money, &eng::GameObject::Create("m")->transform());
  ASSERT_TRUE(player->Max(ItemType::Money));
  player->transform().SetLocalPosition(glm::vec3(0.0f, 0.0f, 5.0f));
  Step(60);
  EXPECT_EQ(Filled(), 3);
  EXPECT_TRUE(spots.manager->EmptyList.empty());
  EXPECT_EQ(player->GetMoney(), 20);
}

TEST_F(StarterSpotsTest, AnEmptiedSpotIsListedOnceHoweverLongTheCarrierStays) {
  Step(3);
  player->transform().SetLocalPosition(glm::vec3(-0.9f, 0.0f, 4.3f));  // touches the first only
  Step(40);
  EXPECT_EQ(player->GetMoney(), 1);
  EXPECT_EQ(spots.manager->EmptyList.size(), 1u);
  EXPECT_TRUE(spots.spots[0]->empty);
  EXPECT_FALSE(spots.spots[1]->empty);
}

TEST_F(StarterSpotsTest, ACarrierOnASpotBeforeItsFirstItemGetsOnlyRealItems) {
  // Physics steps run before first-frame hooks: with a first frame long enough for a physics
  // step, the carrier stands on the spot before its first item is placed.
  player->transform().SetLocalPosition(glm::vec3(1.0f, 0.0f, 5.0f));
  const uint64_t steps = engine->physics().stepCount();
  engine->Step(1.0f / 30.0f);
  ASSERT_GT(engine->physics().stepCount(), steps);
  Step(190);  // the first item, then about three refills of that spot
  EXPECT_GE(player->GetMoney(), 3);
  for (auto& item : player->moneyStack) ASSERT_TRUE(item);
  for (FirstMoneyPos* s : spots.spots) EXPECT_LE(ItemsOn(*s), 1);
  EXPECT_LE(spots.manager->EmptyList.size(), 1u);
}

}  // namespace
