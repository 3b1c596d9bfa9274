// A generator's pick-up zone handing items to carriers standing in it, through real physics
// steps and trigger contacts.
#include <gtest/gtest.h>

#include "engine/character_controller.h"
#include "gameplay/level_manager.h"
#include "gameplay/money_area_controller.h"
#include "gameplay/money_creater.h"
#include "gameplay/player_controller.h"
#include "gameplay_fixture.h"

namespace {

// A stand-in carrier for a "Staff" collider: zones must talk to the interface, not the player.
class StaffCarrier : public eng::Component, public ICarryer {
 public:
  // The zone may hand over until taken reaches limit, which 60 frames of cool-downs cannot come
  // near.
  int taken = 0;
  int limit = 1000;
  bool Max(ItemType) override { return taken >= limit; }
  bool Empty(ItemType) override { return true; }
  // Destroys the item instead of stacking it, so only the count remains to be checked.
  void PickUp(ItemType, eng::Transform* item) override {
    ++taken;
    eng::Object::Destroy(&item->gameObject());
  }
  eng::Transform* PutDown(ItemType) override { return nullptr; }
};

// The player waits at kAway while the generator fills, then is placed straight into the zone. The
// generator holds 80 items against a carry limit of 50, so a full pile outlasts one full load and
// the limit, not a shortage, ends the collecting.
class PickUpZoneTest : public gptest::GameplayTest {
 protected:
  PickUpZoneTest() {
    level = prefabs::BuildLevelManager(5);
    hud = prefabs::BuildHud({});
    PlayerDef p;
    p.position = kAway;
    player = prefabs::BuildPlayer(p).player;
    player->UpgradeMoneyCarry(0);
    GeneratorDef g;
    g.position = glm::vec3(0.0f);
    g.zoneOffset = glm::vec3(0.0f, 0.0f, 2.0f);
    g.maxBase = 80;
    g.creatSpeedBase = 6000;  // an item a frame
    gen = prefabs::BuildGenerator(g);
  }
  void FillGenerator() {
    ASSERT_GT(StepUntil([&] { return gen.creater->moneyStack.size() == 80; }), 0);
  }
  // Matches zoneOffset in the constructor, as the generator stands at the origin; change both
  // together.
  void EnterZone(eng::Transform& t) { t.SetLocalPosition(glm::vec3(0.0f, 0.0f, 2.0f)); }

  static constexpr glm::vec3 kAway{20.0f, 0.0f, 20.0f};
  LevelManager* level = nullptr;
  prefabs::HudParts hud;
  PlayerController* player = nullptr;
  prefabs::GeneratorParts gen;
};

TEST_F(PickUpZoneTest, CollectsAtTheFrameQuantisedCadenceUpToTheCarryLimit) {
  struct Case {
    int collectLevel;
    // 0.15 x 0.9^level, less 0.02 at once, less 1/60 a frame; the frame after the one that
    // reaches 0 sets it to 0, and the next physics step after that hands over.
    int minGap;
  };
  // Level 0: 0.15 - 0.02 leaves 0.13 s, or 7.8 frames, so the 8th reaches 0, the 9th sets it and
  // the 10th may hand over. Level 2: 0.1215 - 0.02 leaves 0.1015 s, or 6.09 frames, so 7, 8 and 9.
  // Level 1 would also give 9, as its 6.9 frames round up to 7.
  for (const Case c : {Case{0, 10}, Case{2, 9}}) {
    SCOPED_TRACE(c.collectLevel);
    level->UpgradeCarrySpeed(c.collectLevel);
    // The second case starts with the 50 items of the first. Emptying the player and waiting out
    // of reach lets the last cool-down end, so the first event again comes without a wait.
    player->UseMoney(player->GetMoney());
    player->transform().SetLocalPosition(kAway);
    Step(20);
    FillGenerator();
    EnterZone(player->transform());
    gptest::Timeline t = Record(800, [&] { return player->GetMoney(); });
    ASSERT_EQ(t.events.size(), 50u);  // the carry limit at carry level 0
    EXPECT_EQ(player->GetMoney(), 50);
    EXPECT_EQ(t.events[0], t.FirstStepAtOrAfter(1));
    for (size_t i = 1; i < t.events.size(); ++i)
      ASSERT_EQ(t.events[i], t.FirstStepAtOrAfter(t.events[i - 1] + c.minGap)) << "item " << i;
    EXPECT_EQ(hud.moneyText->text, "5.0k/5.0k");
  }
}

TEST_F(PickUpZoneTest, AFullCarrierTakesNothingAndStartsNoCoolDown) {
  FillGenerator();
  EnterZone(player->transform());
  ASSERT_GT(StepUntil([&] { return player->Max(ItemType::Money); }), 0);
  // The item that filled the carrier started a cool-down of its own; it has to end before the
  // checks for zero mean anything.
  Step(30);
  ASSERT_EQ(gen.zone->coolDown, 0.0f);
  const size_t lying = gen.creater->moneyStack.size();
  Step(120);
  EXPECT_EQ(gen.zone->coolDown, 0.0f);
  EXPECT_EQ(player->GetMoney(), 50);
  // At least, not equal: the generator may still be refilling its pile.
  EXPECT_GE(gen.creater->moneyStack.size(), lying);

  // One item paid away frees a slot: the next physics step takes one again.
  player->UseMoney(1);
  // With 49 carried and no cool-down pending, nothing delays the next item.
  gptest::Timeline t = Record(30, [&] { return player->GetMoney(); });
  ASSERT_FALSE(t.events.empty());
  EXPECT_EQ(t.events[0], t.FirstStepAtOrAfter(1));
  EXPECT_EQ(player->GetMoney(), 50);
}

TEST_F(PickUpZoneTest, OnlyPlayerAndStaffTagsAreServed) {
  FillGenerator();
  struct Case {
    const char* tag;
    bool served;
  };
  // The lower-case "player" shows that the tag must match exactly, including case.
  const Case cases[] = {{"Untagged", false}, {"Enemy", false}, {"player", false}, {"Staff", true}, {"Player", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    eng::GameObject* go = eng::GameObject::Create("Carrier");
    go->set_tag(c.tag);
    // The controller is the collider that touches the zone; its centre is raised by 1 because the
    // object's origin lies at ground height.
    auto* cc = go->AddComponent<eng::CharacterController>();
    cc->center = glm::vec3(0.0f, 1.0f, 0.0f);
    auto* carrier = go->AddComponent<StaffCarrier>();
    EnterZone(go->transform());
    Step(60);
    EXPECT_EQ(carrier->taken > 0, c.served);
    if (!c.served) {
      EXPECT_EQ(gen.zone->coolDown, 0.0f);
    }
    eng::Object::Destroy(go);
    // Outlasts the cool-down left by a served carrier, so the next row starts with an open zone.
    Step(20);
  }
}

TEST_F(PickUpZoneTest, AnEmptyGeneratorHandsNothingAndStartsNoCoolDown) {
  gen.creater->creatSpeedBase = 0;
  // LevelUp works the speed out from its base again, so the new base of 0 takes effect here,
  // before the first step could produce an item.
  gen.creater->LevelUp(0);
  EnterZone(player->transform());
  Step(60);
  EXPECT_EQ(player->GetMoney(), 0);
  EXPECT_EQ(gen.zone->coolDown, 0.0f);
}

TEST_F(PickUpZoneTest, SwitchedOffMidCoolDownTheZoneReopensWhenSwitchedOn) {
  FillGenerator();
  EnterZone(player->transform());
  ASSERT_GT(StepUntil([&] { return player->GetMoney() == 1; }), 0);
  ASSERT_GT(gen.zone->coolDown, 0.0f);
  // Switches off the whole generator, zone included, in the middle of the wait.
  gen.root->SetActive(false);
  Step(30);
  gen.root->SetActive(true);
  // No step has run since the switch, so the zero comes from the switching and not from a
  // countdown.
  EXPECT_EQ(gen.zone->coolDown, 0.0f);
  EXPECT_GT(StepUntil([&] { return player->GetMoney() == 2; }, 5), 0);
}

}  // namespace
