#pragma once
// The upgrade panel: five rows (move speed, collect speed, carry, staff, coin), each bought with
// carried money or, when the player cannot pay, through a rewarded ad. Each row shows its level
// and what the next level gives ("Speed 5.0 -> 5.5"). All rows are refreshed when the panel
// opens and after every purchase, so that no row offers a price the money left cannot pay. A
// tap that cannot be paid says "Not enough money"; a rewarded ad closed before its reward says
// which upgrade was missed. While the panel is open the character does not move.
#include <cstdint>
#include <string>
#include <string_view>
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
  // A short line over the panel's foot; its parent is the backing shown with it.
  eng::Ref<eng::Text> message;

  static constexpr std::string_view kNotEnoughMoney = "Not enough money";
  // How long a message stays, in real seconds.
  static constexpr float kMessageSeconds = 2.0f;

  enum class Row { MoveSpeed, CollectSpeed, Carry, Staff, Coin };
  // What the row's next level gives, from `level` (the row's current one): "Speed 5.0 → 5.5".
  std::string EffectText(Row row, int32_t level) const;
  // Shows `words` in the message line for kMessageSeconds.
  void Say(std::string_view words);
  std::string_view messageShown() const {
    const eng::Text* label = message.get();
    return label && label->transform().parent()->gameObject().activeSelf() ? std::string_view(label->text)
                                                                           : std::string_view();
  }

  // What UIManager::OpenUpgradeUI runs once the panel's builder has set it as the screen
  // manager's opener: activates the panel of `ui` and refreshes it.
  static bool OpenPanel(UIManager& ui, const std::vector<NodeController*>& nodes);

  void Refresh(const std::vector<NodeController*>& levelNodes);
  void RefreshTexts();
  // Every row's buttons, and every row's effect line.
  void RefreshButtons();
  void RefreshEffects();
  // Texts and buttons of every row: after each purchase.
  void RefreshAll();
  void Exit();

  // The upgrade operations: one level up, then every row's labels and buttons.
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
  // Counts the message down.
  void Update() override;
  // Watches for the close of a rewarded ad asked for by a row.
  void LateUpdate() override;

 private:
  // The row's price taken, when the player can still pay it.
  bool Pay(UpgradeBar& row);
  // Asks for a rewarded ad whose reward runs `upgrade` on this panel, if it is still there.
  void RequestAd(void (UpgradeController::*upgrade)(), const eng::Ref<UpgradeBar>& row);
  NodeController* FirstNode() const;
  // Tells the level's event stream of a purchase that brought its row to `level`.
  void RaiseBought(EventUpgrade kind, int32_t level) const;
  // The upgrade running now was paid for by a rewarded ad.
  bool paidByAd_ = false;
  // The row whose rewarded ad is out, and the events already read since it was asked for.
  eng::Ref<UpgradeBar> adFor_;
  uint64_t adEventsSeen_ = 0;
  float messageLeft_ = 0.0f;
};
