// The upgrade panel: prices and buttons of the rows, purchases with money (through pointer
// clicks) and through rewarded ads, every row refreshed after each purchase, what the panel says
// (an unpayable tap, an ad closed early), each row's effect line, the save writes, and the coin
// row raising every node.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ads/base_ads_manager.h"
#include "engine/input.h"
#include "engine/rect_transform.h"
#include "engine/resources.h"
#include "engine/text_file.h"
#include "framework/level_events.h"
#include "gameplay/area_controller.h"
#include "gameplay/buy_area_controller.h"
#include "gameplay/joystick.h"
#include "gameplay/level_manager.h"
#include "gameplay/money_area_controller.h"
#include "gameplay/money_creater.h"
#include "gameplay/node_controller.h"
#include "gameplay/player_controller.h"
#include "gameplay/ui_manager.h"
#include "save/save_manager.h"
#include "screens/screen_prefabs.h"
#include "screens/upgrade_bar.h"
#include "screens/upgrade_controller.h"
#include "screens_fixture.h"

namespace {

using screen_prefabs::UpgradeRowParts;

// The values index panel.rows through R(), so their order has to match the order of the rows in
// the built panel. UpgradeController::Row is a separate type, used where a test calls the
// controller directly.
enum Row { kMove = 0, kCollect, kCarry, kStaff, kCoin };

// What a row offers, as a player sees it.
enum class Offer { Money, Ad, Max, Both, None };

// Works from the active flags of the row's three objects alone. A row that shows the marker
// together with a button, or both buttons, comes out as Both, so a leftover button fails a test
// that expects a single offer.
Offer OfferOf(const UpgradeRowParts& row) {
  const bool coin = row.coinUp->gameObject().activeSelf();
  const bool ads = row.adsUp->gameObject().activeSelf();
  if (row.max->activeSelf()) return coin || ads ? Offer::Both : Offer::Max;
  if (coin && ads) return Offer::Both;
  if (coin) return Offer::Money;
  if (ads) return Offer::Ad;
  return Offer::None;
}

// The level label as shown: empty when hidden.
std::string LevelLabel(const UpgradeRowParts& row) {
  // A hidden label gives an empty string, so its old text cannot pass for a level on show.
  return row.levelText->gameObject().activeSelf() ? row.levelText->text : std::string();
}

const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kWhite{1, 1, 1, 1};

// Build() has to run first in each test, since the top level and the row prices differ between
// tests. After that a test hands out money, opens the panel through the HUD and clicks. The
// results are read from the labels, the save record, the nodes and the event list.
class UpgradePanelTest : public sctest::ScreensTest {
 protected:
  // The default prices at level 0 are move 10, collect 25 and carry 6. Staff and coin have no
  // entry here: the tests expect their price to come from node 0's nodeBase.
  void Build(int maxUpgradeLevel, UpgradeRowsDef rows = {10, 25, 6}) {
    SaveManager* save = SaveManager::Instance();
    // The record gets one entry for each node built below, with a single locked area to match the
    // one area BuildNode gives it.
    save->data.nodes = std::vector<Node>(2);
    for (Node& n : *save->data.nodes) n.areaUnlock = std::vector<bool>{false};

    prefabs::BuildLevelManager(maxUpgradeLevel);
    hud = prefabs::BuildHud({});
    player = prefabs::BuildPlayer({}).player;
    // This sets the ceiling for GiveMoney: no test hands out more than 50 in total at one time.
    player->UpgradeMoneyCarry(0);  // 50 items
    // The bases differ on purpose: with 5 and 9, a staff or coin price taken from the wrong node
    // shows up in the label.
    for (int i = 0; i < 2; ++i) nodes.push_back(BuildNode(i, i == 0 ? 5 : 9));
    screen_prefabs::UpgradePanelDef def;
    def.rows = rows;
    panel = screen_prefabs::BuildUpgradePanel(def, hud.ui);
    Step();
  }

  // Wires one node with one area, which holds a generator's money zone and a pay zone. The panel
  // reaches the generators only by way of the node, so a broken link here would leave them at
  // their old speed.
  NodeController* BuildNode(int id, int nodeBase) {
    eng::BuildScope scope;
    GeneratorDef g;
    g.name = "Generator " + std::to_string(id);
    // Node 0's generator stands at x = -20 and node 1's at x = -28, both at z = 20, with each pay
    // zone 4 further along z.
    g.position = glm::vec3(-20.0f - 8.0f * static_cast<float>(id), 0.0f, 20.0f);
    prefabs::GeneratorParts generator = prefabs::BuildGenerator(g);
    // Filled in the order of the ids, so generators[i] belongs to nodes[i]; the coin test compares
    // them by index.
    generators.push_back(generator.creater);
    PayZoneDef p;
    p.position = g.position + glm::vec3(0.0f, 0.0f, 4.0f);
    p.cost = 100;
    prefabs::PayZoneParts pay = prefabs::BuildAreaPayZone(p);
    eng::GameObject* areaObject = eng::GameObject::Create("Area");
    auto* area = areaObject->AddComponent<AreaController>();
    area->moneyArea = generator.zone;
    area->buyArea = pay.zone;
    eng::GameObject* nodeObject = eng::GameObject::Create("Node " + std::to_string(id));
    auto* node = nodeObject->AddComponent<NodeController>();
    node->nodeID = id;
    node->nodeBase = nodeBase;
    node->areas.emplace_back(area);
    return node;
  }

  // Each item counts as one unit of money and is added to what is already carried. With 0 nothing
  // happens.
  void GiveMoney(int n) {
    for (int i = 0; i < n; ++i) {
      eng::GameObject* item = eng::Resources::Instantiate(kItemTemplatePath);
      player->PickUp(ItemType::Money, &item->transform());
    }
  }
  // Passes both nodes, with node 0 first: the staff and coin rows show that node's level and
  // price.
  void Open() { hud.ui->OpenUpgradeUI(nodes); }
  // A press and a release on the button, as a finger does.
  void Click(eng::Button* button) {
    // The point is taken from where the button is now, so the panel must already be open. The
    // script is used up one entry a frame, so two steps cover the press and the release, and the
    // click has taken effect on return.
    const glm::vec2 p = button->GetComponent<eng::RectTransform>()->screenRect().center();
    eng::Input::QueueScript({true, p});
    eng::Input::QueueScript({false, p});
    Step(2);
  }
  UpgradeRowParts& R(Row r) { return panel.rows[static_cast<size_t>(r)]; }
  static bool SaveFileExists() { return std::filesystem::exists(SaveManager::SaveFilePath()); }
  // Reads the file, not the record in memory, so it shows whether a purchase was really written. A
  // missing file fails the test and gives a default record; text that does not parse gives a
  // default record too.
  static UserData SavedRecord() {
    auto text = eng::ReadTextFile(SaveManager::SaveFilePath());
    // EXPECT and not ASSERT: a fatal assertion needs a function that returns void.
    EXPECT_TRUE(text.has_value());
    return text ? UserData::FromJson(*text).value_or(UserData{}) : UserData{};
  }

  prefabs::HudParts hud;
  PlayerController* player = nullptr;
  // Plain pointers to objects that live in the engine; the fixture does not own them.
  std::vector<NodeController*> nodes;
  std::vector<MoneyCreater*> generators;
  screen_prefabs::UpgradePanelParts panel;
};

// An ads manager whose reward requests wait for the test to grant them.
class HeldRewardAds : public BaseAdsManager {
 public:
  // Belongs to the test and has to be set before the first request, because PlayerRewardAds uses
  // it without a null check.
  std::vector<Callback>* held = nullptr;

 protected:
  // Keeps the reward instead of running it, which lets a test look at the panel between the tap
  // and the reward. An entry that is never called stands for an ad that gave nothing.
  void PlayerRewardAds() override { held->push_back(RewardCallback()); }
};

// Call it before the first tap on an ad button. The list must stay alive as long as ads can be
// requested, since the manager keeps its address.
void InstallAds(std::vector<std::function<void()>>& held) {
  eng::GameObject::Create("AdsManager")->AddComponent<HeldRewardAds>()->held = &held;
}

TEST_F(UpgradePanelTest, ARowOffersMoneyOrAdByPriceAndShowsItTimesHundred) {
  Build(5);
  Open();
  // The bar is driven directly here, without the controller, so any base and level can be tried
  // whatever the record holds.
  UpgradeBar* bar = R(kMove).bar;
  struct Case {
    int base, level, money;
    Offer offer;
    std::string label;  // after the refresh; empty: unchanged
    glm::vec4 color;
  };
  // The price is base x (level + 1) and the label shows it times 100: base 5 at level 2 costs 15
  // and reads "1500". One short, the row still shows the "1500" of the case before. The last case
  // costs 18 and 50 is carried, yet level 5 is the top, so no button is offered.
  const Case cases[] = {
      {5, 2, 15, Offer::Money, "1500", kWhite},  // exactly the price
      {5, 2, 14, Offer::Ad, "", kRed},           // one short: the label keeps its text
      {10, 0, 25, Offer::Money, "1000", kWhite},
      {1, 4, 5, Offer::Money, "500", kWhite},
      {7, 3, 0, Offer::Ad, "", kRed},
      {3, 5, 50, Offer::Max, "", kRed},  // at the top: only the marker, the label left as it was
  };
  for (const Case& c : cases) {
    // GiveMoney adds to the load, so without emptying it first the 14 of the second case would
    // come on top of the 15 of the first.
    player->UseMoney(player->GetMoney());
    GiveMoney(c.money);
    const std::string before = R(kMove).costText->text;
    bar->SetBase(c.base);
    // The level goes in here, and RefreshButton takes no argument, so it has to come second to
    // choose the offer for the new level.
    bar->ReFreshText(c.level);
    bar->RefreshButton();
    EXPECT_EQ(bar->Price(), c.base * (c.level + 1));
    EXPECT_EQ(OfferOf(R(kMove)), c.offer) << c.base << " " << c.level << " " << c.money;
    EXPECT_EQ(R(kMove).costText->text, c.label.empty() ? before : c.label);
    // The colour is not checked at the top level; the red in that case is only a filler.
    if (c.offer != Offer::Max) {
      EXPECT_EQ(R(kMove).costText->color, c.color);
    }
    EXPECT_EQ(LevelLabel(R(kMove)), "Lv." + std::to_string(c.level));
  }
  // The price rule in 64 bits, at the ends of what a level file can set.
  EXPECT_EQ(UpgradeBar::PriceFor(INT32_MAX, INT32_MAX), int64_t{INT32_MAX} * (int64_t{INT32_MAX} + 1));
  // Level + 1 is exactly INT32_MAX here, so the sum still fits, but the product 6442450941 does
  // not fit in 32 bits.
  EXPECT_EQ(UpgradeBar::PriceFor(3, INT32_MAX - 1), int64_t{3} * INT32_MAX);
  // 4294967294 times 100: the label's extra factor must be worked out in 64 bits as well.
  EXPECT_EQ(UpgradeBar::PriceText(int64_t{INT32_MAX} * 2), "429496729400");
}

TEST_F(UpgradePanelTest, MoveSpeedRowFromMoneyToAdsToMax) {
  // Base price 10, top level 5, carrying 25 items.
  Build(5);
  // Enough for the first level at 10 but not for the second at 20, as 15 is left. Every later
  // level has to come from an ad.
  GiveMoney(25);
  std::vector<std::function<void()>> granted;
  InstallAds(granted);
  Open();
  EXPECT_EQ(OfferOf(R(kMove)), Offer::Money);
  EXPECT_EQ(R(kMove).costText->text, "1000");
  EXPECT_EQ(LevelLabel(R(kMove)), "Lv.0");

  // Drops whatever was recorded during the set-up, so the count of five at the end covers the
  // purchases alone.
  LevelEvents::GetInstance()->Clear();
  Click(R(kMove).coinUp);
  EXPECT_EQ(player->GetMoney(), 15);
  EXPECT_EQ(LevelLabel(R(kMove)), "Lv.1");
  EXPECT_EQ(OfferOf(R(kMove)), Offer::Ad);  // price 20
  EXPECT_EQ(R(kMove).costText->color, kRed);
  EXPECT_EQ(SaveManager::Instance()->data.moveSpeedLevel, 1);
  EXPECT_EQ(SavedRecord().moveSpeedLevel, 1);  // written at once
  EXPECT_FLOAT_EQ(LevelManager::Instance()->moveSpeed, 5.5f);

  for (int level = 2; level <= 5; ++level) {
    Click(R(kMove).adsUp);
    ASSERT_EQ(granted.size(), 1u);
    EXPECT_EQ(BaseAdsManager::rewardType, BaseAdsManager::RewardType::Upgrade);
    EXPECT_EQ(LevelLabel(R(kMove)), "Lv." + std::to_string(level - 1));  // nothing until the reward
    // The reward is moved out and the list emptied before it runs, so the next round again expects
    // exactly one request.
    auto reward = std::move(granted.back());
    granted.clear();
    reward();
    EXPECT_EQ(LevelLabel(R(kMove)), "Lv." + std::to_string(level));
    EXPECT_EQ(SavedRecord().moveSpeedLevel, level);
    EXPECT_FLOAT_EQ(LevelManager::Instance()->moveSpeed, LevelManager::MoveSpeedFor(level));
  }
  EXPECT_EQ(OfferOf(R(kMove)), Offer::Max);
  EXPECT_EQ(player->GetMoney(), 15);  // ads cost nothing
  // Each level bought is one event: the first with money, the others with ads.
  std::vector<LevelEvent> bought;
  for (const LevelEvent& e : LevelEvents::GetInstance()->events())
    if (e.kind == LevelEventKind::UpgradeBought) bought.push_back(e);
  ASSERT_EQ(bought.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(bought[static_cast<size_t>(i)].upgrade, EventUpgrade::MoveSpeed);
    EXPECT_EQ(bought[static_cast<size_t>(i)].level, i + 1);
    EXPECT_EQ(bought[static_cast<size_t>(i)].withAd, i > 0);
  }
  LevelEvents::GetInstance()->Clear();
}

TEST_F(UpgradePanelTest, CollectAndCarryRowsWriteTheSaveAndChangeTheirValues) {
  // Collect costs 4 here instead of 25, so that three purchases fit in the 50 carried: 4 + 6 + 12
  // = 22.
  Build(5, {10, 4, 6});
  GiveMoney(50);
  Open();
  Click(R(kCollect).coinUp);  // 4
  Click(R(kCarry).coinUp);    // 6
  Click(R(kCarry).coinUp);    // 12
  EXPECT_EQ(player->GetMoney(), 50 - 4 - 6 - 12);
  // One read after all three clicks: the last write must still hold the collect level bought
  // first.
  const UserData saved = SavedRecord();
  EXPECT_EQ(saved.collectSpeedLevel, 1);
  EXPECT_EQ(saved.carryLevel, 2);
  EXPECT_FLOAT_EQ(LevelManager::Instance()->carrySpeed, LevelManager::CarrySpeedFor(1));
  EXPECT_EQ(player->moneyMax, 50 + 30 * 2);
  EXPECT_EQ(LevelLabel(R(kCarry)), "Lv.2");
}

TEST_F(UpgradePanelTest, ExactMoneyBuysAndEmptiesTheCarrier) {
  Build(5);
  GiveMoney(10);
  Open();
  EXPECT_EQ(OfferOf(R(kMove)), Offer::Money);
  Click(R(kMove).coinUp);
  EXPECT_EQ(player->GetMoney(), 0);
  // The items themselves must be gone from the stack too, not just the count.
  EXPECT_EQ(player->moneyStack.size(), 0u);
  EXPECT_EQ(LevelLabel(R(kMove)), "Lv.1");
}

TEST_F(UpgradePanelTest, WithTopLevelZeroEveryRowShowsMaxFromTheFirstOpening) {
  // Level 0 is already the top, so the 50 carried, which would pay for any row, must not bring up
  // a buy button.
  Build(0);
  GiveMoney(50);
  Open();
  for (Row r : {kMove, kCollect, kCarry, kStaff, kCoin}) EXPECT_EQ(OfferOf(R(r)), Offer::Max) << r;
}

TEST_F(UpgradePanelTest, APurchaseRefreshesEveryRowSoThatNoneOffersAPriceAboveTheMoneyLeft) {
  Build(5);  // prices: move 10, collect 25, carry 6, staff and coin 5 (node 0's base)
  // After the first purchase 20 is left. That still pays for move at 20, carry at 6, and staff and
  // coin at 5, but no longer for collect at 25.
  GiveMoney(30);
  Open();
  for (Row r : {kMove, kCollect, kCarry, kStaff, kCoin}) EXPECT_EQ(OfferOf(R(r)), Offer::Money) << r;

  Click(R(kMove).coinUp);
  ASSERT_EQ(player->GetMoney(), 20);
  for (Row r : {kMove, kCollect, kCarry, kStaff, kCoin}) {
    // Rows that turned to the ad are passed over; the rule is only that a money button never shows
    // a price that can't be paid.
    if (OfferOf(R(r)) == Offer::Money) {
      EXPECT_LE(R(r).bar->Price(), player->GetMoney()) << r;
    }
  }
  // Collect turned to the ad with its price kept, in red; the bought row shows its new level
  // and what the next one gives.
  EXPECT_EQ(OfferOf(R(kCollect)), Offer::Ad);
  EXPECT_EQ(R(kCollect).costText->text, "2500");
  EXPECT_EQ(R(kCollect).costText->color, kRed);
  EXPECT_EQ(LevelLabel(R(kMove)), "Lv.1");
  EXPECT_EQ(R(kMove).effectText->text, "Speed 5.5 \u2192 6.0");
  EXPECT_EQ(OfferOf(R(kMove)), Offer::Money);  // price 20, exactly what is left
  EXPECT_EQ(panel.controller->messageShown(), "");

  // Leaving and opening again refreshes every row with the money carried now.
  Click(panel.exit);
  EXPECT_FALSE(panel.root->activeSelf());
  EXPECT_TRUE(player->canMove);
  // Leaves 2, below the carry price of 6 and the coin price of 5. The panel is closed, so the rows
  // can learn of it only at the next opening.
  player->UseMoney(18);
  Open();
  EXPECT_TRUE(panel.root->activeSelf());
  EXPECT_EQ(OfferOf(R(kCoin)), Offer::Ad);
  EXPECT_EQ(OfferOf(R(kCarry)), Offer::Ad);
}

TEST_F(UpgradePanelTest, ATapThatCannotBePaidKeepsThePriceAndSaysNotEnoughMoney) {
  Build(5);
  GiveMoney(30);
  Open();
  ASSERT_EQ(OfferOf(R(kCollect)), Offer::Money);
  // The row still shows its money button after this, because spending here does not refresh the
  // panel. The click itself therefore has to check the 5 left against the price of 25.
  player->UseMoney(25);  // the money changes under the open panel
  Click(R(kCollect).coinUp);
  EXPECT_EQ(player->GetMoney(), 5);  // nothing taken
  EXPECT_EQ(LevelLabel(R(kCollect)), "Lv.0");
  EXPECT_EQ(SaveManager::Instance()->data.collectSpeedLevel, 0);
  EXPECT_EQ(R(kCollect).costText->text, "2500");
  EXPECT_EQ(R(kCollect).costText->color, kRed);
  EXPECT_EQ(OfferOf(R(kCollect)), Offer::Ad);
  EXPECT_EQ(panel.controller->messageShown(), "Not enough money");
  // It goes after a couple of seconds.
  Step(static_cast<int>(UpgradeController::kMessageSeconds * 60.0f) + 2);
  EXPECT_EQ(panel.controller->messageShown(), "");
}

TEST_F(UpgradePanelTest, EachRowSaysWhatItsNextLevelGives) {
  Build(5);
  Open();
  struct Case {
    UpgradeController::Row row;
    int level;
    std::string text;
  };
  // Levels are passed in directly, whatever the record holds. Carry at level 1 is 50 + 30 = 80,
  // and the coin row gains 0.25 a level, so level 2 gives 1.5. Staff stops at 3 although the row's
  // top level is 5.
  const Case cases[] = {
      {UpgradeController::Row::MoveSpeed, 0, "Speed 5.0 \u2192 5.5"},
      {UpgradeController::Row::CollectSpeed, 0, "Pick 6.7/s \u2192 7.4/s"},
      {UpgradeController::Row::Carry, 1, "Carry 80 \u2192 110"},
      {UpgradeController::Row::Staff, 0, "Helpers 0 \u2192 1"},
      {UpgradeController::Row::Staff, 3, "Helpers 3 (all hired)"},  // the node's cap of 3
      {UpgradeController::Row::Coin, 2, "Income \u00d71.5 \u2192 \u00d71.75"},
      {UpgradeController::Row::Coin, 4, "Income \u00d72 \u2192 \u00d72.25"},
  };
  for (const Case& c : cases) EXPECT_EQ(panel.controller->EffectText(c.row, c.level), c.text) << c.level;
  EXPECT_EQ(R(kCarry).effectText->text, "Carry 50 \u2192 80");
}

TEST_F(UpgradePanelTest, AtTheTopARowSaysWhatItGaveWithNoNextLevel) {
  Build(0);
  Open();
  EXPECT_EQ(R(kMove).effectText->text, "Speed 5.0");
  EXPECT_EQ(R(kCoin).effectText->text, "Income \u00d71");
}

TEST_F(UpgradePanelTest, ARewardedAdClosedEarlySaysWhichUpgradeWasMissed) {
  Build(5);
  std::vector<std::function<void()>> held;
  InstallAds(held);
  Open();
  // Plays the part of the ad service: HeldRewardAds reports no closing of its own, so the test
  // adds the event by hand.
  const auto close = [](bool rewarded) {
    LevelEvent event;
    event.kind = LevelEventKind::AdClosed;
    event.ad = EventAd::Rewarded;
    event.rewarded = rewarded;
    LevelEvents::Add(event);
  };
  // An ad watched to the end says nothing.
  Click(R(kMove).adsUp);
  ASSERT_EQ(held.size(), 1u);
  // The reward comes before the closing event, so by then the upgrade is bought and there is
  // nothing to report as missed.
  held[0]();
  close(true);
  Step();
  EXPECT_EQ(panel.controller->messageShown(), "");
  EXPECT_EQ(LevelLabel(R(kMove)), "Lv.1");

  // Closed before the reward: nothing bought, and the player is told what he missed.
  Click(R(kCarry).adsUp);
  // The carry reward stays in the list and is never called.
  close(false);
  Step();
  EXPECT_EQ(panel.controller->messageShown(), "Ad closed early: no Capacity upgrade");
  EXPECT_EQ(LevelLabel(R(kCarry)), "Lv.0");
  // Another rewarded ad closing later, asked for by nobody here, says nothing more.
  Step(static_cast<int>(UpgradeController::kMessageSeconds * 60.0f) + 2);
  // The first closing has already used up the panel's request, so this one must not name the
  // Capacity upgrade again.
  close(false);
  Step();
  EXPECT_EQ(panel.controller->messageShown(), "");
}

TEST_F(UpgradePanelTest, OpeningStopsTheCharacterEvenWhileTheJoystickIsHeld) {
  Build(5);
  const glm::vec2 press{270.0f, 200.0f};
  eng::Input::QueueScript({true, press});
  // The drag grows by 5 a frame up to 100. With the press before it that makes 21 entries, matched
  // by the 21 steps below.
  for (int i = 1; i <= 20; ++i) eng::Input::QueueScript({true, press + glm::vec2(0.0f, 5.0f * static_cast<float>(i))});
  Step(21);
  const glm::vec3 walking = player->transform().position();
  // Makes sure the character was walking; otherwise standing still later would prove nothing.
  EXPECT_GT(walking.z, 0.3f);
  Open();
  EXPECT_FALSE(player->canMove);
  // Keeps the pointer down at the same offset for every frame stepped, so that only the open panel
  // can be what stops the character.
  for (int i = 0; i < 30; ++i) eng::Input::QueueScript({true, press + glm::vec2(0.0f, 100.0f)});
  Step(30);
  EXPECT_NE(Joystick::direction, glm::vec2(0.0f));  // still held
  EXPECT_NEAR(glm::distance(player->transform().position(), walking), 0.0f, 1e-4f);

  // Called directly, because Click would queue a release and end the drag. The character has to
  // walk on without a new press.
  hud.ui->upgradeUI->Exit();
  for (int i = 0; i < 10; ++i) eng::Input::QueueScript({true, press + glm::vec2(0.0f, 100.0f)});
  Step(10);
  EXPECT_GT(player->transform().position().z, walking.z + 0.3f);
}

TEST_F(UpgradePanelTest, TheCoinRowRaisesEveryNodeAndIsWrittenWhenBought) {
  Build(5);
  GiveMoney(50);
  // The two levels differ, so the test can tell raising each node by one (to 2 and 4) from giving
  // both the level shown in the row.
  SaveManager::Instance()->data.nodes->at(0).coinLevel = 1;
  SaveManager::Instance()->data.nodes->at(1).coinLevel = 3;
  Open();
  EXPECT_EQ(LevelLabel(R(kCoin)), "Lv.1");  // node 0's level
  EXPECT_EQ(R(kCoin).costText->text, "1000");  // node 0's base 5 x 2
  Click(R(kCoin).coinUp);
  EXPECT_EQ(player->GetMoney(), 40);
  EXPECT_EQ(nodes[0]->GetCoinLevel(), 2);
  EXPECT_EQ(nodes[1]->GetCoinLevel(), 4);
  EXPECT_EQ(LevelLabel(R(kCoin)), "Lv.2");
  // Each node's generators run at its new level.
  MoneyCreater expected;
  // A loose generator with the same base speed gives the expected values, so the test does not
  // repeat the speed formula. It serves for both nodes, since their generators are built alike but
  // for name and position.
  expected.creatSpeedBase = generators[0]->creatSpeedBase;
  expected.LevelUp(2);
  EXPECT_EQ(generators[0]->creatSpeed, expected.creatSpeed);
  expected.LevelUp(4);
  EXPECT_EQ(generators[1]->creatSpeed, expected.creatSpeed);
  ASSERT_TRUE(SaveFileExists());
  SaveManager::Instance()->LoadData();  // what the disk holds
  EXPECT_EQ(SaveManager::Instance()->data.nodes->at(0).coinLevel, 2);
  EXPECT_EQ(SaveManager::Instance()->data.nodes->at(1).coinLevel, 4);
}

TEST_F(UpgradePanelTest, TheStaffRowRaisesTheNodesStaffLevel) {
  Build(5);
  GiveMoney(50);
  Open();
  EXPECT_EQ(R(kStaff).costText->text, "500");
  LevelEvents::GetInstance()->Clear();
  Click(R(kStaff).coinUp);
  EXPECT_EQ(player->GetMoney(), 45);
  EXPECT_EQ(nodes[0]->GetStaffLevel(), 1);
  EXPECT_EQ(nodes[1]->GetStaffLevel(), 1);
  EXPECT_EQ(LevelLabel(R(kStaff)), "Lv.1");
  EXPECT_EQ(R(kStaff).costText->text, "1000");
  // One purchase for the row, one hire for every helper that came with it.
  int upgrades = 0, hires = 0;
  for (const LevelEvent& e : LevelEvents::GetInstance()->events()) {
    // Each true condition adds 1. A staff purchase with a level other than 1 is not counted and
    // would fail the check below.
    upgrades += e.kind == LevelEventKind::UpgradeBought && e.upgrade == EventUpgrade::Staff && e.level == 1;
    hires += e.kind == LevelEventKind::HelperHired;
  }
  EXPECT_EQ(upgrades, 1);
  // Compared with the helpers that exist on both nodes, so the test does not fix how many come
  // with a level.
  EXPECT_EQ(hires, static_cast<int>(nodes[0]->staff.size() + nodes[1]->staff.size()));
  LevelEvents::GetInstance()->Clear();
}

TEST_F(UpgradePanelTest, WithoutAnAdsManagerAnAdPurchaseOnlyWarns) {
  Build(5);
  Open();  // no money: every row offers the ad
  for (Row r : {kMove, kCollect, kCarry, kStaff, kCoin}) {
    ASSERT_EQ(OfferOf(R(r)), Offer::Ad) << r;
    Click(R(r).adsUp);
  }
  // One warning for each of the five taps, matched on the whole text.
  EXPECT_EQ(Count(eng::LogLevel::Warning, "no ads manager: the rewarded ad for the upgrade is skipped"), 5);
  for (Row r : {kMove, kCollect, kCarry, kStaff, kCoin}) EXPECT_EQ(LevelLabel(R(r)), "Lv.0") << r;
  EXPECT_EQ(SaveManager::Instance()->data.moveSpeedLevel, 0);
  EXPECT_EQ(nodes[0]->GetCoinLevel(), 0);
  // With nothing bought, nothing may have been written either.
  EXPECT_FALSE(SaveFileExists());
}

TEST_F(UpgradePanelTest, ARewardArrivingAfterThePanelIsGoneChangesNothing) {
  Build(5);
  std::vector<std::function<void()>> pending;
  InstallAds(pending);
  Open();
  // The coin row suits this test because its effect lands on the nodes, which outlive the panel
  // and can still be checked.
  Click(R(kCoin).adsUp);
  ASSERT_EQ(pending.size(), 1u);
  eng::Object::Destroy(panel.root);
  // Lets a frame pass so that the panel is really gone before the reward is called.
  Step();
  pending[0]();
  EXPECT_EQ(nodes[0]->GetCoinLevel(), 0);
}

TEST_F(UpgradePanelTest, LevelsAreReadFromTheRecordAtEachOpening) {
  Build(5);
  UserData& data = SaveManager::Instance()->data;
  // The record is changed before the panel opens, with a different level in most rows, so a row
  // that reads another's field is noticed.
  data.moveSpeedLevel = 2;
  data.collectSpeedLevel = 0;
  data.carryLevel = 4;
  data.nodes->at(0).staffLevel = 3;
  Open();
  EXPECT_EQ(LevelLabel(R(kMove)), "Lv.2");
  EXPECT_EQ(LevelLabel(R(kCollect)), "Lv.0");
  EXPECT_EQ(LevelLabel(R(kCarry)), "Lv.4");
  EXPECT_EQ(LevelLabel(R(kStaff)), "Lv.3");
  EXPECT_EQ(LevelLabel(R(kCoin)), "Lv.0");
  // Node 0's base; node 1's would give 9.
  EXPECT_EQ(R(kStaff).bar->baseCost, 5);
  EXPECT_EQ(R(kCoin).bar->baseCost, 5);
}

}  // namespace
