#pragma once
// Builders of the prefabs this library adds to a level: the camera rig, the upgrade zone, the
// upgrade panel, the guide's arrow template and the World 0 mission guide. Each builds a fresh,
// wired object tree inside one build scope, so no creation hook sees a half-wired component.
#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/button.h"
#include "engine/game_object.h"
#include "engine/image.h"
#include "engine/text.h"
#include "gameplay/level_def.h"

class BuyAreaController;
class CameraController;
class MissionHint;
class MissionManager;
class NodeController;
class PickUpStarterMoneyMission;
class BuyFirstAreaMission;
class OpenUpgradePanelMission;
class PlayerController;
class SoundButton;
class UIManager;
class UpgradeAreaController;
class UpgradeBar;
class UpgradeController;

namespace screen_prefabs {

// --- Camera rig ---------------------------------------------------------------------------------
struct CameraRigDef {
  // The visible camera relative to the rig, looking at a point lookAhead units ahead (+Z) of
  // the rig's origin: the player stands in the lower middle of the screen with the yard ahead.
  glm::vec3 cameraOffset{0.0f, 21.0f, -13.5f};
  float lookAhead = 7.0f;
  float fieldOfView = 50.0f;
};
struct CameraRigParts {
  eng::GameObject* root = nullptr;
  CameraController* controller = nullptr;
  eng::GameObject* camera = nullptr;  // tagged "MainCamera"
};
// The rig starts on the player and follows it.
CameraRigParts BuildCameraRig(const CameraRigDef& def, PlayerController* player);

// --- Upgrade zone -------------------------------------------------------------------------------
struct UpgradeZoneParts {
  eng::GameObject* root = nullptr;
  UpgradeAreaController* zone = nullptr;
  // The ring's fill: a MeshVisual ring on the same object draws this much of itself, clockwise
  // from +z seen from above. It has no RectTransform, so the overlay leaves it alone.
  eng::Image* circle = nullptr;
};
// The zone as a level file places it (gameplay/level_def.h); the ring fits inside its footprint.
UpgradeZoneParts BuildUpgradeZone(const ::UpgradeZoneDef& def, const std::vector<NodeController*>& nodes);

// --- Upgrade panel ------------------------------------------------------------------------------
struct UpgradePanelDef {
  // Base prices in money items of the player rows; the staff and coin rows take node 0's.
  UpgradeRowsDef rows;
  glm::vec2 size{500.0f, 800.0f};
  int sortOrder = 10;  // drawn over the HUD
};
struct UpgradeRowParts {
  UpgradeBar* bar = nullptr;
  eng::Button* coinUp = nullptr;
  eng::Button* adsUp = nullptr;
  eng::GameObject* max = nullptr;
  eng::Text* levelText = nullptr;
  eng::Text* costText = nullptr;
  eng::Text* title = nullptr;
  eng::Text* effectText = nullptr;
};
struct UpgradePanelParts {
  eng::GameObject* root = nullptr;  // inactive until opened
  UpgradeController* controller = nullptr;
  eng::Button* exit = nullptr;
  eng::Text* message = nullptr;  // its parent is the backing shown with it
  // Move speed, collect speed, carry, staff, coin.
  std::array<UpgradeRowParts, 5> rows;
};
// Builds the panel, inactive, and makes it the screen manager's upgradeUI.
UpgradePanelParts BuildUpgradePanel(const UpgradePanelDef& def, UIManager* ui);

// --- Sound button -------------------------------------------------------------------------------
struct SoundButtonParts {
  eng::GameObject* root = nullptr;
  SoundButton* controller = nullptr;
  eng::Button* toggle = nullptr;
  eng::GameObject* panel = nullptr;  // hidden until the button is pressed
  eng::Button* sound = nullptr;
  eng::Button* music = nullptr;
  eng::Button* quieter = nullptr;
  eng::Button* louder = nullptr;
};
// The HUD's sound button in the top-right corner and its panel, on a canvas of its own over the
// HUD and under the upgrade panel.
SoundButtonParts BuildSoundButton();

// --- Mission guide ------------------------------------------------------------------------------
inline constexpr const char* kTableArrowPath = "Prefabs/TableArrow";
// Registers the arrow the guide places over a mission's places (again: replaces it).
void RegisterArrowTemplate(std::string_view path = kTableArrowPath);
void EnsureArrowTemplate(std::string_view path = kTableArrowPath);

// The guide of a level's first minute: three missions, each with a hint shown at the top of
// the screen while it runs (MissionHint). "{area}" in a hint reads as the first area's name.
struct GuideDef {
  // Mission 0: the starter money spots, marked with arrows.
  std::vector<eng::GameObject*> starterSpots;
  int32_t moneyGoal = 1;
  // Mission 1: the first area's pay zone, marked; the camera tours it when tourFirstArea is
  // set (World 0's first minute; later levels leave the player steering).
  BuyAreaController* firstPayZone = nullptr;
  std::string firstAreaName;
  bool tourFirstArea = true;
  // Mission 2: the upgrade zone, marked.
  eng::GameObject* upgradeZone = nullptr;
  // Short enough for one line on the plate of the narrowest phone screen (540 wide).
  std::array<std::string, 3> hints{"Pick up the money on the ground", "Pay at the {area}'s gold pad",
                                   "Step on the ring to buy upgrades"};
};
// The hints of World 1's first minute.
inline const std::array<std::string, 3> kWorld1Hints{"A new town! Pick up the money", "Pay at the {area}'s gold pad",
                                                     "Upgrades are on the ring: step on it"};
struct GuideParts {
  eng::GameObject* root = nullptr;
  MissionManager* guide = nullptr;
  PickUpStarterMoneyMission* pickUpMoney = nullptr;
  BuyFirstAreaMission* buyFirstArea = nullptr;
  OpenUpgradePanelMission* openUpgradePanel = nullptr;
  MissionHint* hint = nullptr;  // on a canvas of its own, under the HUD
};
GuideParts BuildGuide(const GuideDef& def);

}  // namespace screen_prefabs
