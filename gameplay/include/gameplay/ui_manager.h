#pragma once
// The per-level screen manager. This holds the HUD money label; the next-level screen and the
// upgrade panel join it as their own members.
//
// It stays in gameplay, below the screens library: the carrier writes the money label through
// it, the level manager opens the next-level screen and the upgrade zone opens the panel, all
// from this library, and the level's HUD builder (prefabs.h) creates it. In screens it would
// sit above its own callers. What only screens can do (opening the panel) reaches it as an
// instance member that the panel's builder sets.
#include <string>
#include <string_view>
#include <vector>

#include "engine/button.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/text.h"
#include "framework/scene_singleton.h"

class NodeController;
class UpgradeController;

class UIManager : public SceneSingleton<UIManager> {
 public:
  // The HUD label of the carried money; set per scene object.
  eng::Ref<eng::Text> moneyText;

  // The carrier is the only writer of the money label.
  void UpdateMoney(std::string_view text);

  // --- Next-level screen ---
  // The screen, inactive until the last node is finished, and its button; set per scene object.
  eng::Ref<eng::GameObject> nextLevelUI;
  eng::Ref<eng::Button> nextLevelButton;
  // Real seconds the screen's button waits before it takes presses: the level's fanfare plays
  // out first. Set per scene object.
  float celebrationSeconds = 1.6f;
  // Shows the screen; nothing hides it again before the next level's scene replaces this one.
  void OpenNextLevelUI();
  // The button's click: moves to the next level.
  void NextLevel();

  // --- Upgrade panel ---
  // The panel; its object stays inactive until opened. Set per scene object.
  eng::Ref<UpgradeController> upgradeUI;
  // Shows `upgradeUI` refreshed for these nodes; false when there is no panel to show. The panel
  // lives in the screens library, which sits above this one, so the level's add-on that builds
  // the panel sets this, per screen manager.
  using UpgradePanelOpener = bool (*)(UIManager& ui, const std::vector<NodeController*>& nodes);
  UpgradePanelOpener upgradePanelOpener = nullptr;
  // Opens the panel and stops the character until the panel's exit gives movement back.
  void OpenUpgradeUI(const std::vector<NodeController*>& nodes);

 public:
  // Engine hooks; public, as the engine reads which ones a class overrides.
  void Awake() override;

 private:
  // The creation hook can run twice (a lookup may run it first); the click is bound once.
  bool nextLevelBound_ = false;
};
