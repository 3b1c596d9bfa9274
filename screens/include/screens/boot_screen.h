#pragma once
// Builders of the boot scene's own parts (the service objects of the other layers are placed
// beside them by the game's start-up): the splash with the loading bar and "GameInit", and the
// debug panel with its frame-rate counter. Each builds a fresh, wired object tree inside one
// build scope.
#include "engine/button.h"
#include "engine/game_object.h"
#include "engine/image.h"
#include "engine/text.h"
#include "screens/boot_file.h"

class DebugManager;
class FPS;
class GameInit;
class LoadingProgress;

namespace screen_prefabs {

struct BootScreenParts {
  eng::GameObject* root = nullptr;  // "GameInit", a root of the boot scene
  GameInit* gameInit = nullptr;
  eng::GameObject* splash = nullptr;  // the screen behind the bar
  LoadingProgress* progress = nullptr;
  eng::Image* fill = nullptr;    // the bar's first child
  eng::Text* percent = nullptr;  // the bar's second child
};
// The splash with the loading bar, and "GameInit", which loads the game scene behind them.
BootScreenParts BuildBootScreen(const BootDef& def);

struct DebugPanelParts {
  eng::GameObject* root = nullptr;   // "DebugManager", persistent from its creation hook
  DebugManager* manager = nullptr;
  eng::GameObject* panel = nullptr;  // child 0, hidden until opened
  eng::Button* open = nullptr;       // the opening button
  eng::Button* close = nullptr;
  eng::Button* showReward = nullptr;
  eng::Button* test = nullptr;
  eng::Button* addGold = nullptr;
  eng::Button* skipLevel = nullptr;
  eng::Button* fpsToggle = nullptr;
  eng::GameObject* fpsRoot = nullptr;  // "FPS", hidden until toggled
  FPS* fps = nullptr;
};
// The panel's value fields sit under child 2 of child 0, named as the panel looks them up.
DebugPanelParts BuildDebugPanel(const DebugPanelDef& def);

}  // namespace screen_prefabs
