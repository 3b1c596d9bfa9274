#include "screens/upgrade_controller.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "ads/base_ads_manager.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "framework/level_events.h"
#include "gameplay/level_manager.h"
#include "gameplay/node_controller.h"
#include "gameplay/player_controller.h"
#include "gameplay/ui_manager.h"
#include "save/save_manager.h"

namespace {

// The listener keeps a bare panel pointer, so the panel must live as long as the button can be
// clicked. In BuildUpgradePanel the buttons sit below the panel's own object. An empty ref is
// skipped and gets no listener.
void OnClick(const eng::Ref<eng::Button>& button, UpgradeController* panel, void (UpgradeController::*handler)()) {
  if (eng::Button* b = button.get()) b->onClick.AddListener([panel, handler] { (panel->*handler)(); });
}

void OnClick(const eng::Ref<UpgradeBar>& row, UpgradeController* panel, void (UpgradeController::*money)(),
             void (UpgradeController::*ads)()) {
  if (UpgradeBar* r = row.get()) {
    OnClick(r->coinUp, panel, money);
    OnClick(r->adsUp, panel, ads);
  }
}

// n / 4 as the shortest decimal: "1", "1.25", "1.5".
std::string Quarters(int32_t n) {
  std::string text = fmt::format("{:.2f}", static_cast<double>(n) / 4.0);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

}  // namespace

// Activates the panel before refreshing it, and returns false without changing anything when the
// UIManager holds no live panel.
bool UpgradeController::OpenPanel(UIManager& ui, const std::vector<NodeController*>& nodes) {
  UpgradeController* panel = ui.upgradeUI.get();
  if (panel == nullptr) return false;
  panel->gameObject().SetActive(true);
  panel->Refresh(nodes);
  return true;
}

// The button and row refs must be filled in before this runs, because the listeners are attached
// only here; a row set later would not react to clicks.
void UpgradeController::Awake() {
  OnClick(exit, this, &UpgradeController::Exit);
  OnClick(moveSpeed, this, &UpgradeController::UpgradeMoveSpeedCoin, &UpgradeController::UpgradeMoveSpeedAds);
  OnClick(collectSpeed, this, &UpgradeController::UpgradeCollectSpeedCoin, &UpgradeController::UpgradeCollectSpeedAds);
  OnClick(carry, this, &UpgradeController::UpgradeCarryCoin, &UpgradeController::UpgradeCarryAds);
  OnClick(staff, this, &UpgradeController::UpgradeStaffCoin, &UpgradeController::UpgradeStaffAds);
  OnClick(coin, this, &UpgradeController::UpgradeCoinCoin, &UpgradeController::UpgradeCoinAds);
}

NodeController* UpgradeController::FirstNode() const { return nodes.empty() ? nullptr : nodes.front(); }

void UpgradeController::Refresh(const std::vector<NodeController*>& levelNodes) {
  nodes = levelNodes;
  NodeController* first = FirstNode();
  // An empty list, or one whose first entry is null, stops here and leaves the rows as they were.
  if (first == nullptr) {
    eng::Log::Error("UpgradeController: opened without nodes: give the upgrade zone the level's nodes");
    return;
  }
  // These two rows take their base from the first node, while BuildUpgradePanel gives the other
  // three their baseCost. It is set ahead of the refreshes so that they run with the new base.
  if (coin) coin->SetBase(first->nodeBase);
  if (staff) staff->SetBase(first->nodeBase);
  RefreshTexts();
  RefreshButtons();
}

void UpgradeController::RefreshTexts() {
  const UserData& data = SaveManager::Instance()->data;
  NodeController* first = FirstNode();
  if (moveSpeed) moveSpeed->ReFreshText(data.moveSpeedLevel);
  if (collectSpeed) collectSpeed->ReFreshText(data.collectSpeedLevel);
  if (carry) carry->ReFreshText(data.carryLevel);
  if (first == nullptr) return;
  if (staff) staff->ReFreshText(first->GetStaffLevel());
  if (coin) coin->ReFreshText(first->GetCoinLevel());
}

void UpgradeController::RefreshButtons() {
  for (const eng::Ref<UpgradeBar>* row : {&moveSpeed, &collectSpeed, &carry, &staff, &coin})
    if (UpgradeBar* r = row->get()) r->RefreshButton();
  RefreshEffects();
}

void UpgradeController::Exit() {
  // Lets the player move again before the panel is hidden; the object stays alive for the next
  // OpenPanel.
  if (PlayerController* player = PlayerController::Instance()) player->canMove = true;
  gameObject().SetActive(false);
}

// --- Upgrade operations -------------------------------------------------------------------------

void UpgradeController::UpgradeMoveSpeed() {
  SaveManager* save = SaveManager::Instance();
  const int32_t level = save->MoveSpeedLevel() + 1;
  save->SetMoveSpeedLevel(level);  // writes the file
  if (LevelManager* levelManager = LevelManager::Instance()) levelManager->UpgradeMoveSpeed(level);
  RaiseBought(EventUpgrade::MoveSpeed, level);
  RefreshAll();
}

void UpgradeController::UpgradeCollectSpeed() {
  SaveManager* save = SaveManager::Instance();
  const int32_t level = save->CollectSpeedLevel() + 1;
  save->SetCollectSpeedLevel(level);
  if (LevelManager* levelManager = LevelManager::Instance()) levelManager->UpgradeCarrySpeed(level);
  RaiseBought(EventUpgrade::CollectSpeed, level);
  RefreshAll();
}

void UpgradeController::UpgradeCarry() {
  SaveManager* save = SaveManager::Instance();
  const int32_t level = save->CarryLevel() + 1;
  save->SetCarryLevel(level);
  if (PlayerController* player = PlayerController::Instance()) player->UpgradeMoneyCarry(level);
  RaiseBought(EventUpgrade::Carry, level);
  RefreshAll();
}

// Staff have no behaviour of their own yet; what the row buys is the nodes' staff level, kept
// in the save record like the coin level, so a purchase is never paid for nothing and the row
// climbs to its top like the others.
void UpgradeController::UpgradeStaff() {
  for (NodeController* node : nodes)
    if (node) node->LevelUpStaff(node->GetStaffLevel() + 1);
  SaveManager::Instance()->RequestSave();  // written when bought, like the other rows
  if (NodeController* first = FirstNode()) RaiseBought(EventUpgrade::Staff, first->GetStaffLevel());
  RefreshAll();
}

void UpgradeController::UpgradeCoin() {
  for (NodeController* node : nodes)
    if (node) node->LevelUpCoin();
  SaveManager::Instance()->RequestSave();
  if (NodeController* first = FirstNode()) RaiseBought(EventUpgrade::Coin, first->GetCoinLevel());
  RefreshAll();
}

// --- Money purchases ----------------------------------------------------------------------------

// Every purchase refreshes every row, but the carried money may still change under an open panel
// (a test, a reward): a money button for a price the player can no longer pay then takes and
// buys nothing, says so, and the row turns to what it offers now, its price kept in red.
bool UpgradeController::Pay(UpgradeBar& row) {
  PlayerController* player = PlayerController::Instance();
  if (player == nullptr || player->GetMoney() < row.Price()) {
    row.RefreshButton();
    Say(kNotEnoughMoney);
    return false;
  }
  row.UseMoney();
  return true;
}

void UpgradeController::UpgradeMoveSpeedCoin() {
  // The row is tested before Pay, so a missing row charges nothing, and the upgrade runs only once
  // Pay has succeeded.
  if (UpgradeBar* row = moveSpeed.get(); row && Pay(*row)) UpgradeMoveSpeed();
}

void UpgradeController::UpgradeCollectSpeedCoin() {
  if (UpgradeBar* row = collectSpeed.get(); row && Pay(*row)) UpgradeCollectSpeed();
}

void UpgradeController::UpgradeCarryCoin() {
  if (UpgradeBar* row = carry.get(); row && Pay(*row)) UpgradeCarry();
}

void UpgradeController::UpgradeStaffCoin() {
  if (UpgradeBar* row = staff.get(); row && Pay(*row)) UpgradeStaff();
}

void UpgradeController::UpgradeCoinCoin() {
  if (UpgradeBar* row = coin.get(); row && Pay(*row)) UpgradeCoin();
}

// --- Ad purchases -------------------------------------------------------------------------------

void UpgradeController::RequestAd(void (UpgradeController::*upgrade)(), const eng::Ref<UpgradeBar>& row) {
  BaseAdsManager* ads = BaseAdsManager::INSTANCE.get();
  // A game scene started without the boot scene has no ads manager.
  if (ads == nullptr) {
    eng::Log::Warning("no ads manager: the rewarded ad for the upgrade is skipped");
    return;
  }
  // The ad's close is read from the level's events from here on (LateUpdate).
  adFor_ = row;
  adEventsSeen_ = LevelEvents::GetInstance()->raisedTotal();
  // The reward may come after the scene has gone (the ad covers the game for a while).
  ads->ShowRewardAds(BaseAdsManager::RewardType::Upgrade, [panel = eng::Ref<UpgradeController>(this), upgrade] {
    UpgradeController* p = panel.get();
    if (p == nullptr) return;
    p->paidByAd_ = true;
    p->adFor_ = nullptr;
    (p->*upgrade)();
    p->paidByAd_ = false;
  });
}

void UpgradeController::RaiseBought(EventUpgrade kind, int32_t level) const {
  LevelEvent event;
  event.kind = LevelEventKind::UpgradeBought;
  event.upgrade = kind;
  event.level = level;
  event.withAd = paidByAd_;
  event.source = const_cast<UpgradeController*>(this);
  LevelEvents::Add(event);
}

void UpgradeController::UpgradeMoveSpeedAds() { RequestAd(&UpgradeController::UpgradeMoveSpeed, moveSpeed); }
void UpgradeController::UpgradeCollectSpeedAds() {
  RequestAd(&UpgradeController::UpgradeCollectSpeed, collectSpeed);
}
void UpgradeController::UpgradeCarryAds() { RequestAd(&UpgradeController::UpgradeCarry, carry); }
void UpgradeController::UpgradeStaffAds() { RequestAd(&UpgradeController::UpgradeStaff, staff); }
void UpgradeController::UpgradeCoinAds() { RequestAd(&UpgradeController::UpgradeCoin, coin); }

// --- What the panel says ------------------------------------------------------------------------

void UpgradeController::Say(std::string_view words) {
  eng::Text* label = message.get();
  if (label == nullptr) return;
  label->text = words;
  // The label's backing is its parent.
  label->transform().parent()->gameObject().SetActive(true);
  messageLeft_ = kMessageSeconds;
}

void UpgradeController::Update() {
  if (messageLeft_ <= 0.0f) return;
  // Real seconds: a covering ad stops game time, and the words are for after it.
  messageLeft_ -= eng::Time::unscaledDeltaTime();
  if (messageLeft_ > 0.0f) return;
  if (eng::Text* label = message.get()) label->transform().parent()->gameObject().SetActive(false);
}

void UpgradeController::LateUpdate() {
  // A rewarded ad asked for by a row closed: granted, the reward callback has run or will; not
  // granted, the player closed it early and learns what he missed. Read after the frame's
  // updates, which is where the ad network's calls reach the main thread.
  if (!adFor_) return;
  const LevelEvents& stream = *LevelEvents::GetInstance();
  const std::span<const LevelEvent> events = stream.events();
  const uint64_t first = stream.raisedTotal() - events.size();
  for (size_t i = 0; i < events.size(); ++i) {
    if (first + i < adEventsSeen_) continue;
    const LevelEvent& e = events[i];
    if (e.kind != LevelEventKind::AdClosed || e.ad != EventAd::Rewarded) continue;
    if (!e.rewarded)
      if (const UpgradeBar* row = adFor_.get()) Say(fmt::format("Ad closed early: no {} upgrade", row->title));
    adFor_ = nullptr;
    break;
  }
  adEventsSeen_ = stream.raisedTotal();
}

std::string UpgradeController::EffectText(Row row, int32_t level) const {
  const int32_t next = level + 1;
  switch (row) {
    case Row::MoveSpeed:
      return fmt::format("Speed {:.1f} \u2192 {:.1f}", LevelManager::MoveSpeedFor(level), LevelManager::MoveSpeedFor(next));
    case Row::CollectSpeed:
      // Seconds per item read better turned round: items a second.
      return fmt::format("Pick {:.1f}/s \u2192 {:.1f}/s", 1.0f / LevelManager::CarrySpeedFor(level),
                         1.0f / LevelManager::CarrySpeedFor(next));
    case Row::Carry:
      return fmt::format("Carry {} \u2192 {}", PlayerController::CarryLimitFor(level), PlayerController::CarryLimitFor(next));
    case Row::Staff: {
      // One helper per level, up to what the open node has room for.
      int32_t cap = 0;
      for (NodeController* n : nodes)
        if (n != nullptr && n->IsOpen() && !n->IsFinished()) {
          cap = n->staffCap;
          break;
        }
      if (cap <= 0 && FirstNode() != nullptr) cap = FirstNode()->staffCap;
      const int32_t now = std::min(level, cap);
      if (now >= cap) return fmt::format("Helpers {} (all hired)", now);
      return fmt::format("Helpers {} \u2192 {}", now, std::min(next, cap));
    }
    case Row::Coin:
      // A generator's rate is its base times (level + 4) / 4: quarters, written without
      // trailing zeros so that the line fits its row ("×1 → ×1.25").
      return fmt::format("Income \u00d7{} \u2192 \u00d7{}", Quarters(level + 4), Quarters(next + 4));
  }
  return {};
}

void UpgradeController::RefreshEffects() {
  const std::pair<UpgradeBar*, Row> rows[] = {{moveSpeed.get(), Row::MoveSpeed},
                                              {collectSpeed.get(), Row::CollectSpeed},
                                              {carry.get(), Row::Carry},
                                              {staff.get(), Row::Staff},
                                              {coin.get(), Row::Coin}};
  const int32_t top = LevelManager::Instance() ? LevelManager::Instance()->maxUpgradeLevel : 0;
  for (const auto& [bar, row] : rows) {
    eng::Text* label = bar ? bar->effectText.get() : nullptr;
    if (label == nullptr) continue;
    // At the top the line says what the row gave, with no arrow to a next level.
    if (bar->level >= top) {
      std::string text = EffectText(row, bar->level);
      const size_t arrow = text.find(" \u2192");
      label->text = arrow == std::string::npos ? text : text.substr(0, arrow);
    } else {
      label->text = EffectText(row, bar->level);
    }
  }
}

void UpgradeController::RefreshAll() {
  RefreshTexts();
  RefreshButtons();
}
