#include "gameplay/ui_manager.h"

#include "engine/log.h"
#include "engine/routine.h"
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
  eng::GameObject* screen = nextLevelUI.get();
  if (screen == nullptr) {
    eng::Log::Error("UIManager: no next-level screen to open: set nextLevelUI to the level's screen");
    return;
  }
  screen->SetActive(true);
  // The celebration belongs to this screen: its button takes presses once the fanfare is over,
  // so the level change's interstitial never cuts it short.
  eng::Button* button = nextLevelButton.get();
  if (button == nullptr || !(celebrationSeconds > 0.0f)) return;
  button->interactable = false;
  StartRoutine(
      [](eng::Ref<eng::Button> b, float seconds) -> eng::Routine {
        co_await eng::RealSeconds{seconds};
        if (eng::Button* live = b.get()) live->interactable = true;
      }(button, celebrationSeconds),
      "Celebrate");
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
