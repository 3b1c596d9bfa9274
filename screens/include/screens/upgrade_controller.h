#pragma once
// The upgrade panel: five rows (move speed, collect speed, carry, staff, coin), each bought with
// carried money or, when the player cannot pay, through a rewarded ad. All rows are refreshed
// when the panel opens; a purchase refreshes only its own row. While the panel is open the
// character does not move.
#include <cstdint>
#include <vector>

#include "engine/button.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "framework/level_event.h"
#include "screens/upgrade_bar.h"

class NodeController;
class UIManager;

class UpgradeController : public eng::Component {
 public:
  eng::Ref<eng::Button> exit;
  eng::Ref<UpgradeBar> moveSpeed;
  eng::Ref<UpgradeBar> collectSpeed;
  eng::Ref<UpgradeBar> carry;
  eng::Ref<UpgradeBar> staff;
  eng::Ref<UpgradeBar> coin;
  // The level's nodes, given at each opening; node 0 supplies the staff and coin levels and
  // their base price.
  std::vector<NodeController*> nodes;

  // What UIManager::OpenUpgradeUI runs once the panel's builder has set it as the screen
  // manager's opener: activates the panel of `ui` and refreshes it.
  static bool OpenPanel(UIManager& ui, const std::vector<NodeController*>& nodes);

  void Refresh(const std::vector<NodeController*>& levelNodes);
  void RefreshTexts();
  void RefreshButtons();
  void Exit();

  // The upgrade operations: one level up, then the own row's label and buttons.
  void UpgradeMoveSpeed();
  void UpgradeCollectSpeed();
  void UpgradeCarry();
  void UpgradeStaff();
  void UpgradeCoin();

  // Money purchases: the row's price first, then the upgrade.
  void UpgradeMoveSpeedCoin();
  void UpgradeCollectSpeedCoin();
  void UpgradeCarryCoin();
  void UpgradeStaffCoin();
  void UpgradeCoinCoin();

  // Ad purchases: the upgrade runs only when the reward is granted; nothing is paid.
  void UpgradeMoveSpeedAds();
  void UpgradeCollectSpeedAds();
  void UpgradeCarryAds();
  void UpgradeStaffAds();
  void UpgradeCoinAds();

 public:
  // Engine hooks; public, as the engine reads which ones a class overrides. The creation hook
  // adds the click handlers; it runs when the panel is first activated.
  void Awake() override;

 private:
  // The row's price taken, when the player can still pay it.
  bool Pay(UpgradeBar& row);
  // Asks for a rewarded ad whose reward runs `upgrade` on this panel, if it is still there.
  void RequestAd(void (UpgradeController::*upgrade)());
  NodeController* FirstNode() const;
  // Tells the level's event stream of a purchase that brought its row to `level`.
  void RaiseBought(EventUpgrade kind, int32_t level) const;
  // The upgrade running now was paid for by a rewarded ad.
  bool paidByAd_ = false;
};
