#pragma once
// Builders of the gameplay prefabs. Each builds a fresh, wired object tree from its definition
// inside one build scope, so no creation hook sees a half-wired component. Every visible part
// carries an eng::MeshVisual for the renderer; nothing here draws.
#include <string_view>
#include <vector>

#include "engine/button.h"
#include "engine/game_object.h"
#include "engine/rect_transform.h"
#include "engine/text.h"
#include "gameplay/prefab_defs.h"

class BuyAreaController;
class BuyNodeController;
class FirstMoneyAreaController;
class FirstMoneyPos;
class Joystick;
class LevelManager;
class MoneyAreaController;
class MoneyCreater;
class PlayerController;
class StaffController;
class UIManager;

namespace prefabs {

// Registers the standard item template under `path` (again: replaces it).
void RegisterItemTemplate(std::string_view path = kItemTemplatePath);
// Registers it unless something is registered there already.
void EnsureItemTemplate(std::string_view path = kItemTemplatePath);

struct PlayerParts {
  eng::GameObject* root = nullptr;
  PlayerController* player = nullptr;
};
// A capsule tagged "Player" with its character controller, animator and three back anchors.
PlayerParts BuildPlayer(const PlayerDef& def);

struct StaffParts {
  eng::GameObject* root = nullptr;
  StaffController* staff = nullptr;
};
// A helper tagged "Staff" with its character controller, animator, crate and money anchor,
// standing at `position` under `parent` (the scene root when null).
StaffParts BuildStaff(const StaffDef& def, eng::Transform* parent, glm::vec3 position);

struct GeneratorParts {
  eng::GameObject* root = nullptr;
  MoneyCreater* creater = nullptr;
  MoneyAreaController* zone = nullptr;
  eng::Text* rateLabel = nullptr;
};
// A generator with its grid, rate label and pick-up zone.
GeneratorParts BuildGenerator(const GeneratorDef& def);

struct StarterSpotsParts {
  eng::GameObject* root = nullptr;
  FirstMoneyAreaController* manager = nullptr;
  std::vector<FirstMoneyPos*> spots;
};
StarterSpotsParts BuildStarterSpots(const StarterSpotsDef& def);

struct PayZoneParts {
  eng::GameObject* root = nullptr;
  BuyAreaController* zone = nullptr;
  eng::Text* label = nullptr;
};
// An area pay zone with its price label and the point paid items fly to.
PayZoneParts BuildAreaPayZone(const PayZoneDef& def);

struct NextNodeZoneParts {
  eng::GameObject* root = nullptr;
  BuyNodeController* zone = nullptr;
  eng::Text* label = nullptr;
};
// A next-node pay zone, switched off until its node's areas are all bought; the node sets the
// price.
NextNodeZoneParts BuildNextNodeZone(const NextNodeZoneDef& def);

struct HudParts {
  eng::GameObject* canvas = nullptr;
  UIManager* ui = nullptr;
  eng::Text* moneyText = nullptr;
  Joystick* joystick = nullptr;
  eng::GameObject* nextLevelUI = nullptr;  // inactive until the level is complete
  eng::Button* nextLevelButton = nullptr;
};
// The screen overlay: the money label at the top, the floating joystick, and the next-level
// screen (above the joystick, so its button is hit first).
HudParts BuildHud(const HudDef& def);

LevelManager* BuildLevelManager(int maxUpgradeLevel);

}  // namespace prefabs
