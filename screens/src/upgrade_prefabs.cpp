/*
 * Builds the scene objects around upgrading: the camera rig, the ground zone and the upgrade panel
 * with its five rows. Each builder creates a root, hangs the children on it, passes their pointers
 * to the component that runs them, and returns the same pointers in a parts struct. The panel
 * starts hidden. Given a UIManager, it registers its controller and opener there, and OpenPanel
 * later activates the root and fills in levels, prices and effects.
 */
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <string>

#include "engine/camera.h"
#include "engine/canvas.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/mesh_visual.h"
#include "engine/rect_transform.h"
#include "framework/tags.h"
#include "gameplay/camera_controller.h"
#include "gameplay/player_controller.h"
#include "gameplay/ui_manager.h"
#include "gameplay/upgrade_area_controller.h"
#include "screens/screen_prefabs.h"
#include "screens/upgrade_bar.h"
#include "screens/upgrade_controller.h"
#include "ui_build.h"

namespace screen_prefabs {

namespace {

constexpr glm::vec4 kDim{0.0f, 0.0f, 0.0f, 0.55f};
constexpr glm::vec4 kPanelBlue{0.14f, 0.17f, 0.24f, 0.96f};
constexpr glm::vec4 kRowBlue{0.22f, 0.26f, 0.35f, 1.0f};
constexpr glm::vec4 kMoneyGreen{0.30f, 0.72f, 0.35f, 1.0f};
constexpr glm::vec4 kAdViolet{0.55f, 0.35f, 0.85f, 1.0f};
constexpr glm::vec4 kMaxGold{0.92f, 0.72f, 0.20f, 1.0f};
constexpr glm::vec4 kExitRed{0.85f, 0.30f, 0.30f, 1.0f};
constexpr glm::vec4 kIconInk{1.0f, 1.0f, 1.0f, 0.95f};
constexpr glm::vec4 kEffectBlue{0.70f, 0.85f, 1.0f, 1.0f};
constexpr glm::vec4 kBadgeBack{0.08f, 0.10f, 0.15f, 0.92f};
constexpr glm::vec4 kMessageBack{0.05f, 0.05f, 0.08f, 0.90f};
constexpr glm::vec4 kRingBack{0.85f, 0.85f, 0.85f, 0.45f};
constexpr glm::vec4 kRingFill{0.35f, 0.85f, 0.45f, 1.0f};
// Ground markings lie a hair above the ground, the fill above its backing ring.
constexpr float kRingBackHeight = 0.015f;
constexpr float kRingFillHeight = 0.025f;

using namespace ui_build;

// A flat ring: the diameter goes to x and z, and the height is 0.
eng::MeshVisual* Ring(eng::GameObject& go, float diameter, glm::vec4 color) {
  return eng::MeshVisual::Add(go, {.shape = eng::MeshShape::Ring, .size = {diameter, 0.0f, diameter}, .color = color});
}

// The picture at a row's left: a coloured disc with a sign of what the row raises.
enum class IconSign { Chevrons, Plus, Stack, Person, Dollar };

// The disc is centred 52 from the row's left edge and is 76 wide, so it spans 14 to 90 and stays
// clear of the texts, which start at 104. Neither the disc nor its parts take the pointer.
void BuildIcon(eng::GameObject& row, IconSign sign, glm::vec4 color) {
  eng::GameObject* icon = Child(row, "Icon");
  Widget(*icon, {0.0f, 0.5f}, {0.5f, 0.5f}, {52.0f, 6.0f}, {76.0f, 76.0f});
  Fill(*icon, color, false)->sprite = "circle";
  const auto part = [&](const char* name, glm::vec2 at, glm::vec2 size, const char* sprite) {
    eng::GameObject* go = Child(*icon, name);
    Widget(*go, {0.5f, 0.5f}, {0.5f, 0.5f}, at, size);
    Fill(*go, kIconInk, false)->sprite = sprite;
  };
  switch (sign) {
    case IconSign::Chevrons:
      InnerLabel(*icon, "\u00bb", 52.0f);
      break;
    case IconSign::Plus:
      InnerLabel(*icon, "+", 54.0f);
      break;
    case IconSign::Dollar:
      InnerLabel(*icon, "$", 44.0f);
      break;
    // The bills sit at -14, -1 and 12 from the disc's centre. Each is 9 high, so 4 of the disc
    // shows between them.
    case IconSign::Stack:
      // Three bills, one on another.
      for (int i = 0; i < 3; ++i)
        part("Bill", {0.0f, -14.0f + 13.0f * static_cast<float>(i)}, {40.0f, 9.0f}, "rounded");
      break;
    case IconSign::Person:
      part("Head", {0.0f, 12.0f}, {20.0f, 20.0f}, "circle");
      part("Body", {0.0f, -13.0f}, {34.0f, 22.0f}, "rounded");
      break;
  }
}

// Builds one row at its place in the list, counted from 0. Rows start 124 apart below a header of
// 96: row 0 at 96, row 4 at 592, ending 704 below the panel's top. The panel's height has to leave
// room for that. Texts that depend on the level or price start as placeholders and are written
// when the panel is refreshed.
UpgradeRowParts BuildRow(eng::GameObject& panel, std::string_view name, std::string_view title, IconSign sign,
                         glm::vec4 iconColor, int index, float width) {
  constexpr float kRowHeight = 112.0f;
  constexpr float kRowGap = 12.0f;
  constexpr float kTop = 96.0f;
  constexpr float kTextLeft = 104.0f;
  const glm::vec2 buttonSize{144.0f, 72.0f};
  const glm::vec2 buttonPlace{-16.0f, 0.0f};  // from the row's right edge
  const glm::vec2 right{1.0f, 0.5f};
  // What is left between the icon and the button. The 24 is the button's margin of 16 plus a gap
  // of 8, so a row 600 wide leaves 328 for the text.
  const float textWidth = width - kTextLeft - buttonSize.x - 24.0f;

  UpgradeRowParts parts;
  eng::GameObject* row = Child(panel, std::string("Row ") + std::string(name));
  Widget(*row, {0.5f, 1.0f}, {0.5f, 1.0f},
         {0.0f, -(kTop + static_cast<float>(index) * (kRowHeight + kRowGap))}, {width, kRowHeight});
  Fill(*row, kRowBlue);
  parts.bar = row->AddComponent<UpgradeBar>();
  parts.bar->title = title;

  BuildIcon(*row, sign, iconColor);

  eng::GameObject* titleObject = Child(*row, "Title");
  // The title stands on its lower edge 2 above the row's middle, and the effect line hangs from
  // its upper edge 2 below it, so the two never overlap whatever their heights.
  Widget(*titleObject, {0.0f, 0.5f}, {0.0f, 0.0f}, {kTextLeft, 2.0f}, {textWidth, 40.0f});
  parts.title = Label(*titleObject, title, 28.0f, eng::TextAlignment::MiddleLeft);

  eng::GameObject* effectObject = Child(*row, "Effect");
  Widget(*effectObject, {0.0f, 0.5f}, {0.0f, 1.0f}, {kTextLeft, -2.0f}, {textWidth, 34.0f});
  parts.effectText = Label(*effectObject, "", 20.0f, eng::TextAlignment::MiddleLeft);
  parts.effectText->color = kEffectBlue;

  // The level on a badge across the foot of the icon.
  eng::GameObject* badge = Child(*row, "LevelBadge");
  Widget(*badge, {0.0f, 0.5f}, {0.5f, 0.5f}, {52.0f, -36.0f}, {66.0f, 28.0f});
  Fill(*badge, kBadgeBack, false)->sprite = "rounded";
  eng::GameObject* levelObject = Child(*badge, "Level");
  Stretch(*levelObject);
  parts.levelText = Label(*levelObject, "Lv.0", 20.0f);
  parts.levelText->color = kMaxGold;

  eng::GameObject* coinObject = Child(*row, "CoinUp");
  // The money button, the ad button and the MAX plate share this place and size.
  // UpgradeBar::RefreshButton switches between them; until it first runs only the money button is
  // active.
  Widget(*coinObject, right, right, buttonPlace, buttonSize);
  parts.coinUp = ButtonOn(*coinObject, kMoneyGreen);
  // A gold coin with "$" before the price, which keeps the game's ×100 figure.
  eng::GameObject* coinSign = Child(*coinObject, "Coin");
  Widget(*coinSign, {0.0f, 0.5f}, {0.0f, 0.5f}, {10.0f, 0.0f}, {34.0f, 34.0f});
  Fill(*coinSign, kMaxGold, false)->sprite = "circle";
  InnerLabel(*coinSign, "$", 24.0f);
  eng::GameObject* costObject = Child(*coinObject, "Price");
  // Starts 2 after the coin sign, which ends at 44, and is 92 wide, so it stops 6 short of the
  // button's right edge.
  Widget(*costObject, {0.0f, 0.5f}, {0.0f, 0.5f}, {46.0f, 0.0f}, {buttonSize.x - 52.0f, buttonSize.y});
  parts.costText = Label(*costObject, "", 30.0f);

  eng::GameObject* adsObject = Child(*row, "AdsUp");
  Widget(*adsObject, right, right, buttonPlace, buttonSize);
  parts.adsUp = ButtonOn(*adsObject, kAdViolet);
  InnerLabel(*adsObject, "\u25b6 AD", 30.0f);
  adsObject->SetActive(false);

  eng::GameObject* maxObject = Child(*row, "Max");
  Widget(*maxObject, right, right, buttonPlace, buttonSize);
  Fill(*maxObject, kMaxGold);
  InnerLabel(*maxObject, "MAX", 30.0f);
  maxObject->SetActive(false);
  parts.max = maxObject;

  // The bar works through these pointers alone. It skips a missing one without a word, so a widget
  // left out here would simply stop updating.
  UpgradeBar* bar = parts.bar;
  bar->coinUp = parts.coinUp;
  bar->adsUp = parts.adsUp;
  bar->max = parts.max;
  bar->levelText = parts.levelText;
  bar->costText = parts.costText;
  bar->effectText = parts.effectText;
  return parts;
}

}  // namespace

// The root stands at the player's position and the camera hangs from it at a fixed offset, so
// moving the root moves the view without changing its angle. With a null player the root stays
// where it was created and has no target to follow.
CameraRigParts BuildCameraRig(const CameraRigDef& def, PlayerController* player) {
  eng::BuildScope scope;
  CameraRigParts parts;
  parts.root = eng::GameObject::Create("CameraRig");
  parts.controller = parts.root->AddComponent<CameraController>();
  if (player) {
    parts.root->transform().SetPosition(player->transform().position());
    parts.controller->fllowTarget = &player->gameObject();
  }
  parts.camera = Child(*parts.root, "Main Camera");
  parts.camera->set_tag(Tags::MainCamera);
  parts.camera->transform().SetLocalPosition(def.cameraOffset);
  // Turns the camera towards a point lookAhead along z from the root. With an offset of (0, 10,
  // -8) and a lookAhead of 2 the direction is (0, -10, 10), which looks down at 45 degrees.
  parts.camera->transform().SetLocalRotation(eng::LookRotation(glm::vec3(0.0f, 0.0f, def.lookAhead) - def.cameraOffset));
  auto* camera = parts.camera->AddComponent<eng::Camera>();
  camera->fieldOfView = def.fieldOfView;
  return parts;
}

// Builds the trigger box and the ground markings of the upgrade zone. The zone component gets the
// nodes and the fill image, whose fillAmount is how progress can be drawn.
UpgradeZoneParts BuildUpgradeZone(const ::UpgradeZoneDef& def, const std::vector<NodeController*>& nodes) {
  eng::BuildScope scope;
  UpgradeZoneParts parts;
  parts.root = eng::GameObject::Create("UpgradeArea");
  parts.root->transform().SetLocalPosition(def.position);
  auto* box = parts.root->AddComponent<eng::BoxCollider>();
  box->size = def.size;
  // Raised by half its height so that the box stands on the zone's position: a height of 2 reaches
  // from 0 to 2, not from -1 to 1.
  box->center = glm::vec3(0.0f, def.size.y * 0.5f, 0.0f);
  box->set_isTrigger(true);
  parts.zone = parts.root->AddComponent<UpgradeAreaController>();
  parts.zone->nodes = nodes;

  // Nine tenths of the shorter ground side, so the ring stays inside the box: 4 by 3 gives 2.7.
  const float diameter = 0.9f * std::min(def.size.x, def.size.z);
  eng::GameObject* back = Child(*parts.root, "CircleBack");
  back->transform().SetLocalPosition(glm::vec3(0.0f, kRingBackHeight, 0.0f));
  Ring(*back, diameter, kRingBack);

  eng::GameObject* ring = Child(*parts.root, "Circle");
  ring->transform().SetLocalPosition(glm::vec3(0.0f, kRingFillHeight, 0.0f));
  Ring(*ring, diameter, kRingFill);
  // The image sits on the same object as the ring mesh and holds its radial fill, which starts
  // empty. The paler ring below has no such image.
  parts.circle = ring->AddComponent<eng::Image>();
  parts.circle->fillMethod = eng::FillMethod::Radial;
  parts.circle->fillAmount = 0.0f;
  parts.circle->color = kRingFill;
  parts.circle->raycastTarget = false;
  parts.zone->circle = parts.circle;

  // A label floating above the zone; the renderer draws world texts facing the camera.
  eng::GameObject* label = Child(*parts.root, "Label");
  label->transform().SetLocalPosition(glm::vec3(0.0f, 0.05f, 0.0f));
  Label(*label, "UPGRADE", 28.0f);
  return parts;
}

// Builds the panel and connects it to its controller. A null ui is allowed: the panel is still
// built and returned, but nothing is registered for opening it.
UpgradePanelParts BuildUpgradePanel(const UpgradePanelDef& def, UIManager* ui) {
  eng::BuildScope scope;
  UpgradePanelParts parts;
  parts.root = eng::GameObject::Create("UpgradeUI");
  Stretch(*parts.root);
  parts.root->AddComponent<eng::Canvas>()->sortOrder = def.sortOrder;
  parts.controller = parts.root->AddComponent<UpgradeController>();

  eng::GameObject* dim = Child(*parts.root, "Dim");
  Stretch(*dim);
  // Takes the pointer by default and covers the whole parent, so the area beside the panel is a
  // pointer target too.
  Fill(*dim, kDim);

  eng::GameObject* panel = Child(*parts.root, "Panel");
  Widget(*panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, def.size);
  Fill(*panel, kPanelBlue);

  eng::GameObject* title = Child(*panel, "Title");
  Widget(*title, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -20.0f}, {300.0f, 56.0f});
  Label(*title, "UPGRADES", 40.0f);

  eng::GameObject* exitObject = Child(*panel, "Exit");
  Widget(*exitObject, {1.0f, 1.0f}, {1.0f, 1.0f}, {-16.0f, -16.0f}, {64.0f, 64.0f});
  parts.exit = ButtonOn(*exitObject, kExitRed);
  InnerLabel(*exitObject, "X", 34.0f);

  struct RowName {
    const char* name;
    const char* title;
    IconSign sign;
    glm::vec4 color;
  };
  // The order matters: the index sets a row's place on the panel, and the costs and controller
  // fields below pick rows by the same index. Reordering this table alone would tie a title to
  // another upgrade.
  const RowName names[] = {{"MoveSpeed", "Speed", IconSign::Chevrons, {0.20f, 0.65f, 0.80f, 1.0f}},
                           {"CollectSpeed", "Collect", IconSign::Plus, {0.30f, 0.70f, 0.35f, 1.0f}},
                           {"Carry", "Capacity", IconSign::Stack, {0.90f, 0.55f, 0.20f, 1.0f}},
                           {"Staff", "Staff", IconSign::Person, {0.35f, 0.45f, 0.90f, 1.0f}},
                           {"Coin", "Income", IconSign::Dollar, {0.85f, 0.68f, 0.15f, 1.0f}}};
  // Leaves 20 on each side of the centred rows, so a panel 640 wide has rows of 600.
  const float rowWidth = def.size.x - 40.0f;
  for (int i = 0; i < 5; ++i)
    parts.rows[static_cast<size_t>(i)] =
        BuildRow(*panel, names[i].name, names[i].title, names[i].sign, names[i].color, i, rowWidth);

  // The message line, over the foot of the panel, hidden until the panel has something to say.
  eng::GameObject* messageBack = Child(*panel, "Message");
  Widget(*messageBack, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 14.0f}, {def.size.x - 80.0f, 52.0f});
  Fill(*messageBack, kMessageBack, false)->sprite = "rounded";
  // The label must stay a direct child of its backing, because the controller shows and hides the
  // message through the label's parent.
  parts.message = InnerLabel(*messageBack, "", 26.0f);
  parts.message->color = {1.0f, 0.85f, 0.35f, 1.0f};
  messageBack->SetActive(false);
  // Only the first three rows take their base cost from the definition. Staff and Coin get theirs
  // from the first node's nodeBase each time the panel is refreshed.
  parts.rows[0].bar->baseCost = def.rows.moveSpeed;
  parts.rows[1].bar->baseCost = def.rows.collectSpeed;
  parts.rows[2].bar->baseCost = def.rows.carry;

  UpgradeController* controller = parts.controller;
  controller->exit = parts.exit;
  controller->moveSpeed = parts.rows[0].bar;
  controller->collectSpeed = parts.rows[1].bar;
  controller->carry = parts.rows[2].bar;
  controller->staff = parts.rows[3].bar;
  controller->coin = parts.rows[4].bar;
  controller->message = parts.message;
  // Both are needed for opening: OpenPanel finds the panel through upgradeUI and returns false
  // when that is empty.
  if (ui) {
    ui->upgradeUI = controller;
    ui->upgradePanelOpener = &UpgradeController::OpenPanel;
  }
  parts.root->SetActive(false);
  return parts;
}

}  // namespace screen_prefabs
