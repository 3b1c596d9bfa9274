// The carrier's stacks and the HUD money label, driven through the real label and tweens.
#include <gtest/gtest.h>

#include <locale>

#include "engine/resources.h"
#include "gameplay/carry_limit_tag.h"
#include "gameplay/carrying.h"
#include "gameplay/level_manager.h"
#include "gameplay/money_controller.h"
#include "gameplay/player_controller.h"
#include "gameplay/ui_manager.h"
#include "gameplay_fixture.h"

namespace {

// Checks how money moves on and off the player's stack and how two labels follow it: the HUD's
// count and limit, and the MAX tag over the stack. The fixture adds a level manager, a HUD and a
// player to a fresh engine, and its helpers create items, pick them up and read the HUD text. The
// carry limit starts at 0, so the tests raise it with UpgradeMoneyCarry first. Calls change the
// stack and the HUD text at once, while jumps, the MAX tag and destruction need Step to run
// frames.
class CarrierTest : public gptest::GameplayTest {
 protected:
  CarrierTest() {
    prefabs::BuildLevelManager(5);
    hud = prefabs::BuildHud({});
    player = prefabs::BuildPlayer({}).player;
  }

  eng::Transform* Item(glm::vec3 at = glm::vec3(0.0f)) {
    eng::GameObject* go = eng::Resources::Instantiate(kItemTemplatePath);
    go->transform().SetLocalPosition(at);
    return &go->transform();
  }
  void PickUp(int n) {
    // Each pick-up gets a new object made from the item template, which the base fixture registers
    // before this class's constructor runs.
    for (int i = 0; i < n; ++i) player->PickUp(ItemType::Money, Item());
  }
  const std::string& Label() const { return hud.moneyText->text; }

  prefabs::HudParts hud;
  PlayerController* player = nullptr;
};

TEST_F(CarrierTest, LabelFollowsEveryChangeOfTheMoneyStack) {
  EXPECT_EQ(player->moneyMax, 0);
  // Level 0 raises the limit from 0 to 50 items; one item reads as 100, so 50 shows as 5.0k.
  player->UpgradeMoneyCarry(0);
  EXPECT_EQ(Label(), "000/5.0k");
  PickUp(1);
  EXPECT_EQ(Label(), "100/5.0k");
  PickUp(8);
  EXPECT_EQ(Label(), "900/5.0k");
  PickUp(1);
  EXPECT_EQ(Label(), "1.0k/5.0k");
  PickUp(13);
  EXPECT_EQ(Label(), "2.3k/5.0k");

  // Taking one off shows the count after removal: 23 -> 22, and from 11 and 10 items.
  player->PutDown(ItemType::Money);
  EXPECT_EQ(Label(), "2.2k/5.0k");
  player->UseMoney(11);
  EXPECT_EQ(Label(), "1.1k/5.0k");
  player->PutDown(ItemType::Money);
  EXPECT_EQ(Label(), "1.0k/5.0k");
  player->PutDown(ItemType::Money);
  EXPECT_EQ(Label(), "900/5.0k");
  player->UseMoney(8);
  EXPECT_EQ(Label(), "100/5.0k");
  // The last item paid away reads "0/", not "000/".
  player->PutDown(ItemType::Money);
  EXPECT_EQ(Label(), "0/5.0k");

  // Spending down to nothing reads "000/"; n <= 0 removes nothing but still rewrites.
  PickUp(2);
  player->UseMoney(2);
  EXPECT_EQ(Label(), "000/5.0k");
  // A foreign text shows that UseMoney(0) rewrites the label although the count stays 0.
  hud.moneyText->text = "stale";
  player->UseMoney(0);
  EXPECT_EQ(Label(), "000/5.0k");

  // Levels 0, 1 and 2 give limits of 50, 80 and 110 items.
  player->UpgradeMoneyCarry(2);
  EXPECT_EQ(Label(), "000/11.0k");
}

TEST(MoneyTextTest, TensOfItemsShowAsThousandsWithOneDecimal) {
  struct Case {
    int32_t c, m;
    const char* text;
    const char* putDownText;
  };
  const Case cases[] = {
      {0, 50, "000/5.0k", "0/5.0k"},      {7, 50, "700/5.0k", "700/5.0k"},
      {10, 50, "1.0k/5.0k", "1.0k/5.0k"}, {125, 110, "12.5k/11.0k", "12.5k/11.0k"},
      {50, 80, "5.0k/8.0k", "5.0k/8.0k"}, {10001, 50, "1000.1k/5.0k", "1000.1k/5.0k"},
      {2147483647, 2147483647, "214748364.7k/214748364.7k", "214748364.7k/214748364.7k"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(PlayerController::MoneyText(k.c, k.m), k.text) << k.c << "/" << k.m;
    EXPECT_EQ(PlayerController::PutDownMoneyText(k.c, k.m), k.putDownText) << k.c << "/" << k.m;
  }
}

// A locale whose decimal separator is a comma.
struct CommaPoint : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST(MoneyTextTest, UsesTheCurrentLocalesDecimalSeparator) {
  // The new locale takes ownership of the facet, so it needs no delete. The global locale belongs
  // to the whole process, so it is swapped just for the two calls and put back before the checks.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  const std::string text = PlayerController::MoneyText(23, 50);
  const std::string small = PlayerController::MoneyText(7, 50);
  std::locale::global(previous);
  EXPECT_EQ(text, "2,3k/5,0k");
  EXPECT_EQ(small, "700/5,0k");
}

TEST_F(CarrierTest, LimitStopsZonesAndAnUpgradeFreesSlots) {
  player->UpgradeMoneyCarry(0);
  EXPECT_EQ(player->moneyMax, 50);
  EXPECT_TRUE(player->Empty(ItemType::Money));
  PickUp(49);
  EXPECT_FALSE(player->Max(ItemType::Money));
  PickUp(1);
  EXPECT_TRUE(player->Max(ItemType::Money));
  EXPECT_EQ(player->GetMoney(), 50);
  player->UpgradeMoneyCarry(1);
  EXPECT_EQ(player->moneyMax, 80);
  EXPECT_EQ(Label(), "5.0k/8.0k");
  EXPECT_FALSE(player->Max(ItemType::Money));
  PickUp(30);
  EXPECT_TRUE(player->Max(ItemType::Money));
}

TEST_F(CarrierTest, AStackDrawsItsFirstItemsOnTheirOwnSlotsAndTheRestOnTheTopSlot) {
  // Slot by slot up to the drawn height, then all on the top one.
  EXPECT_EQ(carrying::StackSlot(0), 0u);
  EXPECT_EQ(carrying::StackSlot(carrying::kDrawnStackItems - 1), carrying::kDrawnStackItems - 1);
  EXPECT_EQ(carrying::StackSlot(carrying::kDrawnStackItems), carrying::kDrawnStackItems - 1);
  EXPECT_EQ(carrying::StackSlot(500), carrying::kDrawnStackItems - 1);
  player->UpgradeMoneyCarry(3);
  PickUp(60);
  for (int i = 0; i < 60; ++i) Step();  // the flights land
  float highest = 0.0f;
  for (const auto& item : player->moneyStack) highest = std::max(highest, item->transform().localPosition().y);
  EXPECT_FLOAT_EQ(highest, (carrying::kDrawnStackItems - 1) * PlayerController::kStackSpacing);
  EXPECT_EQ(player->GetMoney(), 60);
  // The count shows only past the drawn height.
  EXPECT_EQ(CarryLimitTag::CountText(25), "");
  EXPECT_EQ(CarryLimitTag::CountText(26), "\u00d7" "26");
}

TEST_F(CarrierTest, MaxShowsOverTheStackWhileAtTheLimit) {
  const CarryLimitTag* tag = player->GetComponent<CarryLimitTag>();
  ASSERT_NE(tag, nullptr);
  const eng::Text* label = tag->label.get();
  ASSERT_NE(label, nullptr);
  player->UpgradeMoneyCarry(0);
  PickUp(49);
  Step();
  EXPECT_EQ(label->text, "");
  PickUp(1);
  Step();
  EXPECT_EQ(label->text, "MAX");
  // Over the drawn stack's top, which stops at kDrawnStackItems: a full stack of 50 draws 25
  // and says how many it holds, MAX over the count.
  const float drawnTop = player->carryMoney->position().y + carrying::kDrawnStackItems * PlayerController::kStackSpacing;
  EXPECT_GT(label->transform().position().y, drawnTop);
  EXPECT_LT(label->transform().position().y, drawnTop + 2.0f);
  ASSERT_NE(tag->count.get(), nullptr);
  EXPECT_EQ(tag->count->text, "\u00d7" "50");
  EXPECT_GT(tag->count->transform().position().y, drawnTop);
  EXPECT_GT(label->transform().position().y, tag->count->transform().position().y + 0.5f);
  player->UseMoney(1);
  Step();
  EXPECT_EQ(label->text, "");
  PickUp(1);
  player->UpgradeMoneyCarry(1);  // a bigger limit: room again
  Step();
  EXPECT_EQ(label->text, "");
}

TEST_F(CarrierTest, OtherKindsAreAnsweredWithoutError) {
  player->UpgradeMoneyCarry(0);
  // An empty stack with limit 2 has room; with limit 0 it is full and empty at the same time.
  player->diamondMax = 2;
  EXPECT_FALSE(player->Max(ItemType::Diamond));  // limit above an empty stack
  EXPECT_TRUE(player->Max(ItemType::HotDog));     // limit 0
  EXPECT_TRUE(player->Empty(ItemType::Diamond));
  EXPECT_TRUE(player->Empty(ItemType::HotDog));
  const auto unknown = static_cast<ItemType>(7);
  EXPECT_TRUE(player->Max(unknown));
  EXPECT_TRUE(player->Empty(unknown));
  EXPECT_EQ(player->PutDown(unknown), nullptr);

  // Only money is stored: other items stay where they lie, untouched.
  for (ItemType kind : {ItemType::Diamond, ItemType::HotDog, unknown}) {
    eng::Transform* item = Item(glm::vec3(3.0f, 0.0f, 1.0f));
    player->PickUp(kind, item);
    EXPECT_EQ(item->parent(), nullptr);
    EXPECT_EQ(item->localPosition(), glm::vec3(3.0f, 0.0f, 1.0f));
  }
  Step(40);
  EXPECT_TRUE(player->diamondStack.empty());
  EXPECT_TRUE(player->hotDogStack.empty());
  EXPECT_TRUE(player->moneyStack.empty());
  EXPECT_EQ(Label(), "000/5.0k");
}

TEST_F(CarrierTest, ItemsJumpOntoTheBackAnchorAtStackHeights) {
  player->UpgradeMoneyCarry(0);
  player->transform().SetLocalPosition(glm::vec3(0.0f, 0.0f, 0.0f));
  std::vector<eng::Transform*> items;
  for (int i = 0; i < 3; ++i) {
    items.push_back(Item(glm::vec3(2.0f + static_cast<float>(i), 0.0f, 4.0f)));
    // The turn of one radian gives the jump a rotation to undo; the last check finds it gone.
    items.back()->SetLocalRotation(glm::angleAxis(1.0f, glm::vec3(0.0f, 1.0f, 0.0f)));
    const glm::vec3 before = items.back()->position();
    player->PickUp(ItemType::Money, items.back());
    // Re-parented where it lay; it counts as carried at once.
    EXPECT_EQ(items.back()->parent(), player->carryMoney);
    EXPECT_NEAR(glm::distance(items.back()->position(), before), 0.0f, 1e-4f);
  }
  EXPECT_EQ(player->GetMoney(), 3);

  // Halfway through the 0.5 s flight the arc stands about 5 above the straight line.
  Step(15);
  const glm::vec3 mid = items[0]->localPosition();
  EXPECT_GT(mid.y, 4.0f);

  // 15 + 16 = 31 frames, one more than the 30 that make up 0.5 s at 1/60 s each.
  Step(16);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(items[static_cast<size_t>(i)]->localPosition(), glm::vec3(0.0f, static_cast<float>(i) * 0.15f, 0.0f));
    const glm::quat r = items[static_cast<size_t>(i)]->localRotation();
    // A w of 1 and a w of -1 stand for the same unturned rotation, so the sign is dropped.
    EXPECT_NEAR(std::abs(r.w), 1.0f, 1e-5f);
  }
}

TEST_F(CarrierTest, PutDownHandsOverTheTopItemAndUseMoneyDestroys) {
  player->UpgradeMoneyCarry(0);
  PickUp(5);
  eng::Ref<eng::GameObject> bottom = player->moneyStack.front();
  eng::Ref<eng::GameObject> top = player->moneyStack.back();
  eng::Transform* taken = player->PutDown(ItemType::Money);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(&taken->gameObject(), top.get());
  EXPECT_EQ(player->GetMoney(), 4);

  // Spending destroys the top items (at the end of the frame) and keeps the rest.
  eng::Ref<eng::GameObject> second = player->moneyStack[1];
  player->UseMoney(3);
  EXPECT_EQ(player->GetMoney(), 1);
  // A Ref tests false once its object is destroyed, which happens when the frame ends, so the
  // checks wait for one.
  Step();
  EXPECT_FALSE(second);
  EXPECT_TRUE(bottom);
  EXPECT_TRUE(top);  // handed over: the carrier no longer decides its fate
}

TEST_F(CarrierTest, AnItemTakenOffMidFlightKeepsItsJump) {
  player->UpgradeMoneyCarry(0);
  eng::Transform* item = Item(glm::vec3(4.0f, 0.0f, 0.0f));
  player->PickUp(ItemType::Money, item);
  Step(5);
  eng::Transform* taken = player->PutDown(ItemType::Money);
  ASSERT_EQ(taken, item);
  const glm::vec3 during = item->localPosition();
  // 5 + 30 = 35 frames, past the 30 of the flight, so the jump has ended even though the stack let
  // go of the item early.
  Step(30);
  // The jump ran to its end: the first slot above the anchor.
  EXPECT_NE(item->localPosition(), during);
  EXPECT_EQ(item->localPosition(), glm::vec3(0.0f));
}

}  // namespace
