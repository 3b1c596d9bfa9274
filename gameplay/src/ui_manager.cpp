#include "gameplay/ui_manager.h"

#include "engine/log.h"
#include "gameplay/player_controller.h"

void UIManager::UpdateMoney(std::string_view text) {
  if (eng::Text* t = moneyText.get()) t->text.assign(text.data(), text.size());
}

void UIManager::OpenUpgradeUI(const std::vector<NodeController*>& nodes) {
  if (upgradePanelOpener == nullptr || !upgradePanelOpener(*this, nodes)) {
    // Without a panel there would be no exit button to give movement back, so the character
    // keeps walking.
    eng::Log::Error("UIManager: no upgrade panel to open: set upgradeUI to the level's panel");
    return;
  }
  if (PlayerController* player = PlayerController::Instance()) player->canMove = false;
}
