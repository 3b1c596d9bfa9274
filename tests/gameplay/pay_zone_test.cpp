// Area pay zones taking carried money one item per cool-down, through real physics steps.
#include <gtest/gtest.h>

#include "engine/resources.h"
#include "gameplay/buy_area_controller.h"
#include "gameplay/player_controller.h"
#include "gameplay_fixture.h"

namespace {

// Each test adds a zone, hands the player items through Carry and moves it in and out by setting
// its position, so no steering is involved. Labels and the HUD show an item as a hundred: a price
// of 25 reads 2500, and 5 carried items read 500.
class PayZoneTest : public gptest::GameplayTest {
 protected:
  PayZoneTest() {
    prefabs::BuildLevelManager(5);
    hud = prefabs::BuildHud({});
    PlayerDef p;
    p.position = kAway;
    player = prefabs::BuildPlayer(p).player;
    player->UpgradeMoneyCarry(0);
  }
  prefabs::PayZoneParts Zone(int32_t cost) {
    PayZoneDef def;
    def.position = kZone;
    def.cost = cost;
    auto z = prefabs::BuildAreaPayZone(def);
    // The callback counts instead of setting a flag, so a second unlock would show.
    z.zone->Unlock([this] { ++unlocks; });
    return z;
  }
  // Call this while the player stands at kAway; inside a zone the new items would start being paid
  // during the wait below.
  void Carry(int n) {
    for (int i = 0; i < n; ++i) {
      eng::GameObject* item = eng::Resources::Instantiate(kItemTemplatePath);
      item->transform().SetLocalPosition(kAway);
      player->PickUp(ItemType::Money, &item->transform());
    }
    Step(31);  // let the jumps land
  }
  void Enter() { player->transform().SetLocalPosition(kZone); }
  void Leave() { player->transform().SetLocalPosition(kAway); }

  static constexpr glm::vec3 kAway{20.0f, 0.0f, 20.0f};
  static constexpr glm::vec3 kZone{0.0f, 0.0f, 6.0f};
  prefabs::HudParts hud;
  PlayerController* player = nullptr;
  int unlocks = 0;
};

TEST_F(PayZoneTest, TakesOneItemPerReadyStepRelabelsAndFiresOnce) {
  auto z = Zone(25);
  EXPECT_EQ(z.label->text, "$0/2500");
  Carry(30);
  Enter();
  // Thirty items meet a price of 25, and the recording runs on long after the last payment, so the
  // five left over show that the zone stops at its price.
  gptest::Timeline t = Record(400, [&] { return z.zone->spend; });
  ASSERT_EQ(t.events.size(), 25u);
  // The first item goes without a wait. For the later ones, 0.05 - 0.02 leaves 0.03 s; two frames
  // bring it to about -0.003, the third sets 0, and the fourth is the earliest that can take
  // again.
  EXPECT_EQ(t.events[0], t.FirstStepAtOrAfter(1));
  // 0.05 s: 0.02 at once, then 1/60 a frame; 0 is set on the frame after it ran out, and the
  // next physics step after that takes the next item.
  for (size_t i = 1; i < t.events.size(); ++i)
    ASSERT_EQ(t.events[i], t.FirstStepAtOrAfter(t.events[i - 1] + 4)) << "item " << i;
  EXPECT_EQ(z.zone->spend, 25);
  EXPECT_EQ(z.label->text, "$2500/2500");
  EXPECT_EQ(unlocks, 1);
  EXPECT_EQ(player->GetMoney(), 5);
  EXPECT_EQ(hud.moneyText->text, "500/5.0k");
}

TEST_F(PayZoneTest, LabelCountsUpAndPaidItemsFlyIntoTheZoneAndVanish) {
  auto z = Zone(25);
  Carry(3);
  // Payment takes the last item of the stack first. The Ref is kept from before entering, and
  // tests false once the object is destroyed.
  eng::Ref<eng::GameObject> top = player->moneyStack.back();
  Enter();
  ASSERT_GT(StepUntil([&] { return z.zone->spend == 1; }), 0);
  EXPECT_EQ(z.label->text, "$100/2500");
  EXPECT_EQ(hud.moneyText->text, "200/5.0k");
  ASSERT_TRUE(top);
  eng::Transform* target = z.root->transform().Find("MoneyPos");
  EXPECT_EQ(top->transform().parent(), target);
  // 28 frames are 0.467 s, still in flight; three more make 0.517 s, past the landing.
  Step(28);
  ASSERT_TRUE(top);
  Step(3);
  EXPECT_FALSE(top);  // destroyed when its 0.5 s flight completed
}

TEST_F(PayZoneTest, APriceOfOneUnlocksAtOnceAndTheLastItemReadsZero) {
  auto z = Zone(1);
  Carry(1);
  Enter();
  ASSERT_GT(StepUntil([&] { return unlocks == 1; }, 10), 0);
  EXPECT_EQ(z.label->text, "$100/100");
  EXPECT_EQ(hud.moneyText->text, "0/5.0k");
  Step(60);
  EXPECT_EQ(unlocks, 1);
}

TEST_F(PayZoneTest, APriceOfZeroTakesNothingAndNeverFires) {
  auto z = Zone(0);
  // The price is its digits followed by "00", hence 000, while an unpaid amount is a bare 0.
  EXPECT_EQ(z.label->text, "$0/000");
  Carry(5);
  Enter();
  Step(120);
  EXPECT_EQ(unlocks, 0);
  EXPECT_EQ(z.zone->spend, 0);
  EXPECT_EQ(player->GetMoney(), 5);
}

TEST_F(PayZoneTest, LeavingKeepsThePaidAmountAndComingBackContinues) {
  auto z = Zone(25);
  Carry(20);
  Enter();
  ASSERT_GT(StepUntil([&] { return z.zone->spend == 5; }), 0);
  Leave();
  Step(60);
  EXPECT_EQ(z.zone->spend, 5);
  EXPECT_EQ(player->GetMoney(), 15);
  Enter();
  // The cool-down ran out during the 60 frames away, so a few frames are enough for the sixth
  // item.
  ASSERT_GT(StepUntil([&] { return z.zone->spend == 6; }, 10), 0);
  EXPECT_EQ(z.label->text, "$600/2500");
}

TEST_F(PayZoneTest, AnEmptyCarrierOrAnotherTagChangesNothing) {
  auto z = Zone(25);
  Enter();
  Step(60);
  // A visit that pays nothing must not start a cool-down either.
  EXPECT_EQ(z.zone->coolDown, 0.0f);
  EXPECT_EQ(z.zone->spend, 0);
  EXPECT_EQ(z.label->text, "$0/2500");

  Leave();
  Carry(5);
  player->gameObject().set_tag("Untagged");
  Enter();
  Step(60);
  EXPECT_EQ(z.zone->spend, 0);
  EXPECT_EQ(player->GetMoney(), 5);
  // The tag changes while the carrier is already inside: it counts at each contact, not just on
  // entry.
  player->gameObject().set_tag("Staff");
  ASSERT_GT(StepUntil([&] { return z.zone->spend == 1; }, 10), 0);
}

TEST_F(PayZoneTest, SwitchedOffMidCoolDownTheZoneReopensWhenShownAgain) {
  auto z = Zone(25);
  Carry(5);
  Enter();
  ASSERT_GT(StepUntil([&] { return z.zone->spend == 1; }), 0);
  ASSERT_GT(z.zone->coolDown, 0.0f);
  z.root->SetActive(false);
  Step(10);
  z.root->SetActive(true);
  // Read before any step, so switching the zone off and on must itself have cleared the wait.
  EXPECT_EQ(z.zone->coolDown, 0.0f);
  EXPECT_GT(StepUntil([&] { return z.zone->spend == 2; }, 5), 0);
}

}  // namespace
