/*
 * Opens the level's screens, hands the next-level press to LevelManager and copies the money text
 * into its label. Targets are looked up at the moment of each call, so an absent one costs a
 * skipped step or a logged error. Opening the upgrade panel also stops the player from moving.
 */
#include "gameplay/ui_manager.h"

#include "engine/log.h"
#include "gameplay/level_manager.h"
#include "gameplay/player_controller.h"

void UIManager::Awake() {
  SceneSingleton::Awake();
  // A repeated Awake must not add a second listener, or one press would call NextLevel twice.
  if (nextLevelBound_) return;
  if (eng::Button* button = nextLevelButton.get()) {
    eng::Ref<UIManager> self(this);
    button->onClick.AddListener([self] {
      if (UIManager* ui = self.get()) ui->NextLevel();
    });
    nextLevelBound_ = true;
  }
}

void UIManager::OpenNextLevelUI() {
  if (eng::GameObject* screen = nextLevelUI.get())
    screen->SetActive(true);
  else
    eng::Log::Error("UIManager: no next-level screen to open: set nextLevelUI to the level's screen");
}

void UIManager::NextLevel() {
  if (LevelManager* level = LevelManager::Instance()) level->NextLevel();
}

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
