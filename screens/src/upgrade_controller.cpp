#include "screens/upgrade_controller.h"

#include "ads/base_ads_manager.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "framework/level_events.h"
#include "gameplay/level_manager.h"
#include "gameplay/node_controller.h"
#include "gameplay/player_controller.h"
#include "gameplay/ui_manager.h"
#include "save/save_manager.h"

namespace {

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

}  // namespace

bool UpgradeController::OpenPanel(UIManager& ui, const std::vector<NodeController*>& nodes) {
  UpgradeController* panel = ui.upgradeUI.get();
  if (panel == nullptr) return false;
  panel->gameObject().SetActive(true);
  panel->Refresh(nodes);
  return true;
}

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
  if (first == nullptr) {
    eng::Log::Error("UpgradeController: opened without nodes: give the upgrade zone the level's nodes");
    return;
  }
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
}

void UpgradeController::Exit() {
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
  if (UpgradeBar* row = moveSpeed.get()) {
    row->ReFreshText(level);
    row->RefreshButton();
  }
}

void UpgradeController::UpgradeCollectSpeed() {
  SaveManager* save = SaveManager::Instance();
  const int32_t level = save->CollectSpeedLevel() + 1;
  save->SetCollectSpeedLevel(level);
  if (LevelManager* levelManager = LevelManager::Instance()) levelManager->UpgradeCarrySpeed(level);
  RaiseBought(EventUpgrade::CollectSpeed, level);
  if (UpgradeBar* row = collectSpeed.get()) {
    row->ReFreshText(level);
    row->RefreshButton();
  }
}

void UpgradeController::UpgradeCarry() {
  SaveManager* save = SaveManager::Instance();
  const int32_t level = save->CarryLevel() + 1;
  save->SetCarryLevel(level);
  if (PlayerController* player = PlayerController::Instance()) player->UpgradeMoneyCarry(level);
  RaiseBought(EventUpgrade::Carry, level);
  if (UpgradeBar* row = carry.get()) {
    row->ReFreshText(level);
    row->RefreshButton();
  }
}

// Staff have no behaviour of their own yet; what the row buys is the nodes' staff level, kept
// in the save record like the coin level, so a purchase is never paid for nothing and the row
// climbs to its top like the others.
void UpgradeController::UpgradeStaff() {
  for (NodeController* node : nodes)
    if (node) node->LevelUpStaff(node->GetStaffLevel() + 1);
  SaveManager::Instance()->RequestSave();  // written when bought, like the other rows
  if (NodeController* first = FirstNode()) RaiseBought(EventUpgrade::Staff, first->GetStaffLevel());
  if (UpgradeBar* row = staff.get()) {
    if (NodeController* first = FirstNode()) row->ReFreshText(first->GetStaffLevel());
    row->RefreshButton();
  }
}

void UpgradeController::UpgradeCoin() {
  for (NodeController* node : nodes)
    if (node) node->LevelUpCoin();
  SaveManager::Instance()->RequestSave();
  if (NodeController* first = FirstNode()) RaiseBought(EventUpgrade::Coin, first->GetCoinLevel());
  if (UpgradeBar* row = coin.get()) {
    if (NodeController* first = FirstNode()) row->ReFreshText(first->GetCoinLevel());
    row->RefreshButton();
  }
}

// --- Money purchases ----------------------------------------------------------------------------

// A row keeps the buttons of its last refresh while other rows are bought, so it may still offer
// the money button for a price the player can no longer pay: then nothing is taken or bought,
// and the row shows what it offers now.
bool UpgradeController::Pay(UpgradeBar& row) {
  PlayerController* player = PlayerController::Instance();
  if (player == nullptr || player->GetMoney() < row.Price()) {
    row.RefreshButton();
    return false;
  }
  row.UseMoney();
  return true;
}

void UpgradeController::UpgradeMoveSpeedCoin() {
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

void UpgradeController::RequestAd(void (UpgradeController::*upgrade)()) {
  BaseAdsManager* ads = BaseAdsManager::INSTANCE.get();
  // A game scene started without the boot scene has no ads manager.
  if (ads == nullptr) {
    eng::Log::Warning("no ads manager: the rewarded ad for the upgrade is skipped");
    return;
  }
  // The reward may come after the scene has gone (the ad covers the game for a while).
  ads->ShowRewardAds(BaseAdsManager::RewardType::Upgrade, [panel = eng::Ref<UpgradeController>(this), upgrade] {
    UpgradeController* p = panel.get();
    if (p == nullptr) return;
    p->paidByAd_ = true;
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

void UpgradeController::UpgradeMoveSpeedAds() { RequestAd(&UpgradeController::UpgradeMoveSpeed); }
void UpgradeController::UpgradeCollectSpeedAds() { RequestAd(&UpgradeController::UpgradeCollectSpeed); }
void UpgradeController::UpgradeCarryAds() { RequestAd(&UpgradeController::UpgradeCarry); }
void UpgradeController::UpgradeStaffAds() { RequestAd(&UpgradeController::UpgradeStaff); }
void UpgradeController::UpgradeCoinAds() { RequestAd(&UpgradeController::UpgradeCoin); }
