/*
 * Assembles the game's objects in code: items, player, helpers, generators, pay zones, the HUD and
 * the level manager. Each public builder opens a BuildScope, creates a root, adds children and
 * components, links them to one another, and returns the result, mostly as a struct of pointers
 * that callers use for further wiring. Items are different: BuildItem is registered as a template
 * under a path, and generators and starter spots carry that path. Objects that must start hidden
 * are switched off near the end, once their parts are in place.
 */
#include "gameplay/prefabs.h"

#include <glm/gtc/quaternion.hpp>

#include <string>

#include "engine/animator.h"
#include "engine/button.h"
#include "engine/canvas.h"
#include "engine/character_controller.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/image.h"
#include "engine/mesh_visual.h"
#include "engine/resources.h"
#include "build_helpers.h"
#include "gameplay/buy_area_controller.h"
#include "gameplay/buy_node_controller.h"
#include "gameplay/carrier_tags.h"
#include "gameplay/carry_limit_tag.h"
#include "gameplay/first_money_area_controller.h"
#include "gameplay/first_money_pos.h"
#include "gameplay/joystick.h"
#include "gameplay/level_manager.h"
#include "gameplay/money_area_controller.h"
#include "gameplay/money_controller.h"
#include "gameplay/money_creater.h"
#include "gameplay/player_controller.h"
#include "gameplay/staff_controller.h"
#include "gameplay/ui_manager.h"

namespace prefabs {

namespace {

using build::Child;
using build::GroundTrigger;
using build::Visual;
using build::Yaw;

// Alpha below 1 is used for the ground zones and the HUD plate, so that what lies behind them
// still shows through.
constexpr glm::vec4 kMoneyGreen{0.30f, 0.75f, 0.35f, 1.0f};
constexpr glm::vec4 kPaperBand{0.96f, 0.93f, 0.80f, 1.0f};
constexpr float kBillThickness = 0.12f;
constexpr glm::vec4 kDiamondCyan{0.45f, 0.85f, 0.95f, 1.0f};
constexpr glm::vec4 kHotDogOrange{0.90f, 0.55f, 0.25f, 1.0f};
constexpr glm::vec4 kZoneGrey{0.85f, 0.85f, 0.85f, 0.6f};
constexpr glm::vec4 kPayZoneGold{0.95f, 0.80f, 0.25f, 0.7f};
constexpr glm::vec4 kNextNodeBlue{0.35f, 0.60f, 0.95f, 0.7f};
constexpr glm::vec4 kWhite{1.0f};
constexpr glm::vec4 kHudPlate{0.08f, 0.10f, 0.22f, 0.62f};
constexpr glm::vec4 kCoinGold{1.0f, 0.80f, 0.18f, 1.0f};
constexpr glm::vec4 kCoinRim{0.78f, 0.52f, 0.08f, 1.0f};
constexpr glm::vec4 kMaxTagRed{1.0f, 0.30f, 0.22f, 1.0f};
// A label floating in the world above a zone; the renderer draws world texts facing the camera.
eng::Text* WorldLabel(eng::GameObject& parent, glm::vec3 localPosition) {
  eng::GameObject* go = Child(parent, "Label", localPosition);
  auto* t = go->AddComponent<eng::Text>();
  t->fontSize = 28.0f;
  t->alignment = eng::TextAlignment::MiddleCenter;
  return t;
}

// Template builder for an item of any kind: it carries all three looks, and CreatMoney passes the
// kind on through MoneyController::Creat after instantiating. The money look is raised by half its
// thickness, so the item's origin is at its underside and stacked items can be placed by their
// bases.
void BuildItem(eng::GameObject& go) {
  auto* mc = go.AddComponent<MoneyController>();
  // A bundle of bills thinner than the stacking step, with a paper band round its middle and
  // every other bundle of a stack a shade darker, so that each one reads on a tall stack.
  eng::GameObject* money = Child(go, "Money", glm::vec3(0.0f, 0.5f * kBillThickness, 0.0f));
  Visual(*money, eng::MeshShape::Box, glm::vec3(0.8f, kBillThickness, 0.35f), kMoneyGreen)->shadeStep =
      PlayerController::kStackSpacing;
  // The band is slightly taller and deeper than the bundle, by 0.006 in both directions, so its
  // faces stand just outside the green ones instead of coinciding with them and flickering.
  Visual(*money, eng::MeshShape::Box, glm::vec3(0.16f, kBillThickness + 0.006f, 0.356f), kPaperBand)->shadeStep =
      PlayerController::kStackSpacing;
  eng::GameObject* diamond = Child(go, "Diamond", glm::vec3(0.0f, 0.15f, 0.0f));
  Visual(*diamond, eng::MeshShape::Sphere, glm::vec3(0.3f), kDiamondCyan);
  eng::GameObject* hotdog = Child(go, "HotDog", glm::vec3(0.0f, 0.1f, 0.0f));
  Visual(*hotdog, eng::MeshShape::Capsule, glm::vec3(0.2f, 0.6f, 0.2f), kHotDogOrange);
  // A quarter turn about z lays the upright capsule on its side, along x.
  hotdog->transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
  // All looks start switched off, so an item on which no kind has been chosen shows nothing.
  for (eng::GameObject* v : {money, diamond, hotdog}) v->SetActive(false);
  mc->money = money;
  mc->diamond = diamond;
  mc->hotdog = hotdog;
}

// Passed back so that BuildPlayer and BuildStaff can hand both components to their own controller
// without looking them up.
struct CharacterParts {
  eng::CharacterController* controller = nullptr;
  eng::Animator* animator = nullptr;
};
// An upright capsule body that walks: its controller, its animator and its visual.
CharacterParts Character(eng::GameObject& go, float radius, float height, glm::vec4 color) {
  auto* cc = go.AddComponent<eng::CharacterController>();
  cc->radius = radius;
  cc->height = height;
  // The object's origin is at the feet.
  cc->center = glm::vec3(0.0f, height * 0.5f, 0.0f);
  auto* animator = go.AddComponent<eng::Animator>();
  // The capsule matches the controller's shape: twice the radius across, the full height, and
  // raised by half of it so that the feet stay at the origin.
  auto* visual =
      Visual(go, eng::MeshShape::Capsule, glm::vec3(radius * 2.0f, height, radius * 2.0f), color, glm::vec3(0.0f, height * 0.5f, 0.0f));
  visual->castShadow = true;
  return {cc, animator};
}

}  // namespace

// Paths registered here are the ones to give as itemTemplate in the generator and starter spot
// definitions. A generator whose path is unknown makes nothing, as CreatMoney gets null from
// Instantiate.
void RegisterItemTemplate(std::string_view path) { eng::Resources::RegisterTemplate(path, BuildItem); }

void EnsureItemTemplate(std::string_view path) {
  // A template already present under the path is left as it is, so this can be called repeatedly
  // and does not replace a custom one.
  if (!eng::Resources::HasTemplate(path)) RegisterItemTemplate(path);
}

// Builds the player with its body, one carry anchor per item kind and the carry limit labels. The
// money limit is not set here: it comes from UpgradeMoneyCarry, which works it out from the carry
// level, while the other two limits are fixed by the definition.
PlayerParts BuildPlayer(const PlayerDef& def) {
  eng::BuildScope scope;
  PlayerParts parts;
  eng::GameObject* go = eng::GameObject::Create("Player");
  go->set_tag(kPlayerTag);
  go->transform().SetLocalPosition(def.position);
  go->transform().SetLocalRotation(Yaw(def.yaw));

  const CharacterParts body = Character(*go, def.radius, def.height, def.color);
  auto* player = go->AddComponent<PlayerController>();
  player->controller = body.controller;
  player->animator = body.animator;
  // The three anchors share one position but are separate objects, so each kind of item is stacked
  // under its own parent. As children of the root they turn and move with the player.
  player->carryMoney = &Child(*go, "carryMoney", def.carryAnchor)->transform();
  player->carryDiamond = &Child(*go, "carryDiamond", def.carryAnchor)->transform();
  player->carryHotDog = &Child(*go, "carryHotDog", def.carryAnchor)->transform();
  player->diamondMax = def.diamondMax;
  player->hotDogMax = def.hotDogMax;

  // The tag gets two labels, both starting at the carry anchor: the red one for the limit and a
  // smaller one for the count.
  auto* maxTag = go->AddComponent<CarryLimitTag>();
  maxTag->carrier = player;
  maxTag->label = WorldLabel(*go, def.carryAnchor);
  maxTag->label->color = kMaxTagRed;
  maxTag->label->fontSize = 34.0f;
  maxTag->count = WorldLabel(*go, def.carryAnchor);
  maxTag->count->fontSize = 30.0f;

  parts.root = go;
  parts.player = player;
  return parts;
}

// Builds one helper at `position`, which is in world space. The caller still has to set its node
// and index, as InitLevelUpStaff does.
StaffParts BuildStaff(const StaffDef& def, eng::Transform* parent, glm::vec3 position) {
  eng::BuildScope scope;
  StaffParts parts;
  eng::GameObject* go = eng::GameObject::Create("Staff");
  // RaisePaid tells helpers from the player by this tag alone; without it their payments would be
  // reported as the player's.
  go->set_tag(kStaffTag);
  // Parent first, position second: the world position is then set with the parent already in
  // effect, so the helper ends up at the requested spot wherever the parent stands.
  if (parent) go->transform().SetParent(parent, false);
  go->transform().SetPosition(position);

  const CharacterParts body = Character(*go, def.radius, def.height, def.color);
  // A cap in white and a crate on the back tell a helper from the player at a glance.
  Visual(*go, eng::MeshShape::Sphere, glm::vec3(def.radius * 1.6f), kWhite,
         glm::vec3(0.0f, def.height - def.radius * 0.4f, 0.0f));
  const glm::vec3 crate{def.radius * 1.6f, 0.35f, 0.3f};
  // Lowered by half its height, 0.175, so that the crate's top is level with the carry anchor and
  // the carried money rests on it.
  Visual(*go, eng::MeshShape::Box, crate, glm::vec4(0.55f, 0.40f, 0.25f, 1.0f),
         def.carryAnchor - glm::vec3(0.0f, crate.y * 0.5f, 0.0f));

  auto* staff = go->AddComponent<StaffController>();
  staff->controller = body.controller;
  staff->animator = body.animator;
  staff->carryMoney = &Child(*go, "carryMoney", def.carryAnchor)->transform();
  staff->moneyMax = def.carryLimit;
  // A full back, sized now: picking up allocates nothing.
  staff->carryMoney->ReserveChildren(static_cast<size_t>(std::max(def.carryLimit, 0)));
  // The lower bound of 0 matters for a negative limit, which would otherwise turn into an enormous
  // size_t.
  staff->moneyStack.reserve(static_cast<size_t>(std::max(def.carryLimit, 0)));
  staff->moveSpeed = def.moveSpeed;

  parts.root = go;
  parts.staff = staff;
  return parts;
}

// Builds a pick-up zone with the generator that feeds it. MoneyAreaController on the root takes
// items from the MoneyCreater on the child through the moneyCreater link set below; its LevelUp is
// passed on the same way.
GeneratorParts BuildGenerator(const GeneratorDef& def) {
  eng::BuildScope scope;
  GeneratorParts parts;
  // The root is the pick-up zone's object, so switching it on or off starts or stops the zone
  // and the generator together.
  eng::GameObject* root = eng::GameObject::Create(def.name);
  root->transform().SetLocalPosition(def.position);
  root->transform().SetLocalRotation(Yaw(def.yaw));
  GroundTrigger(*root, def.zoneSize, kZoneGrey, def.zoneOffset);
  auto* zone = root->AddComponent<MoneyAreaController>();

  // The grid grows along local x and towards local -z from its first slot; centre the first
  // layer on the root.
  const int32_t w = def.width < 1 ? 1 : def.width;
  const int32_t l = def.length < 1 ? 1 : def.length;
  // With three columns the slots lie at 0, 1 and 2 spacings, so the origin moves back by one and
  // they end up at -1, 0 and 1. With two rows it moves forward by half a spacing, which puts them
  // at +0.5 and -0.5.
  const glm::vec3 gridOrigin{-0.5f * MoneyCreater::kColumnSpacing * static_cast<float>(w - 1), 0.0f,
                             0.5f * MoneyCreater::kRowSpacing * static_cast<float>(l - 1)};
  eng::GameObject* pile = Child(*root, "MoneyCreater", gridOrigin);
  auto* creater = pile->AddComponent<MoneyCreater>();
  // The unclamped sizes go in here, unlike w and l, which serve the layout only. A size below 1 is
  // thus still reported by CreatMoney instead of quietly becoming a grid of 1.
  creater->width = def.width;
  creater->length = def.length;
  creater->money = def.itemTemplate;
  creater->itemType = def.itemType;
  // MoneyCreater::Awake derives the working cap and rate from these two through LevelUp(0), so
  // they have to be in place before it runs. At level 0 both formulas give back the base.
  creater->maxBase = def.maxBase;
  creater->creatSpeedBase = def.creatSpeedBase;
  zone->moneyCreater = creater;

  // One spacing per column and row plus 0.4 in all, which leaves a margin of 0.2 on each side. The
  // clamped sizes keep the plate visible even for an invalid grid.
  const glm::vec3 footprint{MoneyCreater::kColumnSpacing * static_cast<float>(w) + 0.4f, 0.1f,
                            MoneyCreater::kRowSpacing * static_cast<float>(l) + 0.4f};
  eng::GameObject* work = Child(*root, "WorkArea");
  auto* workArea = work->AddComponent<eng::BoxCollider>();
  workArea->size = glm::vec3(footprint.x, 1.0f, footprint.z);
  workArea->center = glm::vec3(0.0f, 0.5f, 0.0f);
  // Carried without behaviour; a trigger so that it never blocks anyone.
  workArea->set_isTrigger(true);
  Visual(*work, eng::MeshShape::Box, footprint, glm::vec4(0.4f, 0.4f, 0.45f, 1.0f), glm::vec3(0.0f, 0.05f, 0.0f));
  creater->workArea = workArea;

  parts.rateLabel = WorldLabel(*root, glm::vec3(0.0f, 1.6f, 0.0f));
  // LevelUp writes the rate into this label and skips the text when none is assigned.
  creater->text = parts.rateLabel;
  // Comes after all children and links, so a generator that starts inactive is still complete and
  // needs no more than switching on.
  root->SetActive(def.active);

  parts.root = root;
  parts.creater = creater;
  parts.zone = zone;
  return parts;
}

// Builds a manager object with one trigger zone per entry of def.spots, in that order and placed
// relative to the root. Each spot gets a pointer back to the manager; an empty list leaves the
// manager alone with no spots.
StarterSpotsParts BuildStarterSpots(const StarterSpotsDef& def) {
  eng::BuildScope scope;
  StarterSpotsParts parts;
  eng::GameObject* root = eng::GameObject::Create(def.name);
  root->transform().SetLocalPosition(def.position);
  auto* manager = root->AddComponent<FirstMoneyAreaController>();
  int index = 0;
  for (const glm::vec3& p : def.spots) {
    // The running number gives the spots distinct names, starting with "FirstMoneyPos 0".
    eng::GameObject* spotObject = Child(*root, "FirstMoneyPos " + std::to_string(index++), p);
    GroundTrigger(*spotObject, def.spotSize, kZoneGrey);
    auto* spot = spotObject->AddComponent<FirstMoneyPos>();
    spot->firstMoneyAreaController = manager;
    spot->moneyModle = def.itemTemplate;
    parts.spots.push_back(spot);
  }
  parts.root = root;
  parts.manager = manager;
  return parts;
}

namespace {

// What both kinds of pay zone are made of: a marked trigger on the ground, the point paid items
// fly to, and the price label; the caller adds the controller.
struct PayZoneBody {
  eng::GameObject* root = nullptr;
  eng::Transform* moneyPos = nullptr;
  eng::Text* label = nullptr;
};

PayZoneBody BuildPayZoneBody(const std::string& name, glm::vec3 position, float yaw, glm::vec3 size, glm::vec4 color,
                             glm::vec3 moneyPos) {
  PayZoneBody body;
  // A null parent makes the zone a root object of its own, so position and yaw are relative to the
  // world.
  body.root = build::Child(nullptr, name, position, yaw);
  GroundTrigger(*body.root, size, color);
  body.moneyPos = &Child(*body.root, "MoneyPos", moneyPos)->transform();
  // Just above the ground, so that the price lies on the zone instead of hovering over it like a
  // generator's rate label.
  body.label = WorldLabel(*body.root, glm::vec3(0.0f, 0.05f, 0.0f));
  return body;
}

}  // namespace

// The zone that sells a single area; its price is stored in the zone itself, in the units of
// payzone::Label, so a cost of 10 reads as 1000.
PayZoneParts BuildAreaPayZone(const PayZoneDef& def) {
  eng::BuildScope scope;
  const PayZoneBody body = BuildPayZoneBody(def.name, def.position, def.yaw, def.size, kPayZoneGold, def.moneyPos);
  auto* zone = body.root->AddComponent<BuyAreaController>();
  zone->cost = def.cost;
  zone->moneyPos = body.moneyPos;
  zone->text = body.label;
  return {body.root, zone, body.label};
}

// The zone that sells the way to the next node. Unlike an area zone it is given no cost here:
// nextNodeCost belongs to the NodeController, which hands itself over through SetNode in its Awake
// and switches the zone on in ShowBuyArea.
NextNodeZoneParts BuildNextNodeZone(const NextNodeZoneDef& def) {
  eng::BuildScope scope;
  const PayZoneBody body = BuildPayZoneBody(def.name, def.position, def.yaw, def.size, kNextNodeBlue, def.moneyPos);
  auto* zone = body.root->AddComponent<BuyNodeController>();
  zone->moneyPos = body.moneyPos;
  zone->text = body.label;
  // Shown when the node's areas are all bought.
  body.root->SetActive(false);
  return {body.root, zone, body.label};
}

// Builds the whole HUD under one canvas: the money plate, the joystick and the next-level screen,
// in that order. UIManager on the canvas receives the money text, the screen and the button; the
// joystick's widgets are linked to the Joystick itself. Sizes come from the definition, and the
// coin scales with the height of the money label.
HudParts BuildHud(const HudDef& def) {
  eng::BuildScope scope;
  HudParts parts;
  eng::GameObject* canvas = eng::GameObject::Create("Canvas");
  canvas->AddComponent<eng::RectTransform>();
  canvas->AddComponent<eng::Canvas>();
  auto* ui = canvas->AddComponent<UIManager>();

  // The carried money on a dark plate with a coin at its left, so it reads over roofs and trees.
  // Decoration only: presses go through to the joystick below.
  const float coin = def.moneyLabelSize.y * 0.72f;
  // For a label 100 high the coin is 72 across, with 14 left free above and below; the same 14
  // separates it from the plate's left edge.
  const float inset = (def.moneyLabelSize.y - coin) * 0.5f;
  eng::GameObject* plate = Child(*canvas, "MoneyPlate");
  auto* plateRect = plate->AddComponent<eng::RectTransform>();
  plateRect->SetAnchor(glm::vec2(0.5f, 1.0f));
  // Anchor and pivot are both at the top centre, so the plate hangs 24 units below the screen's
  // top edge whatever its own size.
  plateRect->pivot = glm::vec2(0.5f, 1.0f);
  plateRect->anchoredPosition = glm::vec2(0.0f, -24.0f);
  // Widened by exactly the room the coin takes. For a label 100 high that is 86, and the coin
  // spans 14 to 86, ending where the right-aligned label begins.
  plateRect->sizeDelta = def.moneyLabelSize + glm::vec2(coin + inset, 0.0f);
  auto* plateImage = plate->AddComponent<eng::Image>();
  plateImage->color = kHudPlate;
  plateImage->sprite = "rounded";
  plateImage->raycastTarget = false;
  // Makes one disc of the coin. Both discs share the same centre, so the smaller face leaves an
  // even ring of the rim: with a coin of 72 the face is about 56 and the ring about 8 wide.
  auto coinPart = [&](std::string_view name, float size, glm::vec4 color) {
    eng::GameObject* go = Child(*plate, name);
    auto* rect = go->AddComponent<eng::RectTransform>();
    rect->SetAnchor(glm::vec2(0.0f, 0.5f));
    rect->pivot = glm::vec2(0.5f);
    rect->anchoredPosition = glm::vec2(inset + coin * 0.5f, 0.0f);
    rect->sizeDelta = glm::vec2(size);
    auto* image = go->AddComponent<eng::Image>();
    image->color = color;
    image->sprite = "circle";
    image->raycastTarget = false;
    return go;
  };
  coinPart("Coin", coin, kCoinRim);
  eng::GameObject* face = coinPart("CoinFace", coin * 0.78f, kCoinGold);
  auto* mark = face->AddComponent<eng::Text>();
  mark->text = "$";
  mark->fontSize = coin * 0.62f;
  mark->alignment = eng::TextAlignment::MiddleCenter;
  mark->color = kCoinRim;

  eng::GameObject* label = Child(*plate, "MoneyText");
  auto* labelRect = label->AddComponent<eng::RectTransform>();
  // Anchored to the plate's right edge at the label's own size, which keeps the text clear of the
  // coin.
  labelRect->SetAnchor(glm::vec2(1.0f, 0.5f));
  labelRect->pivot = glm::vec2(1.0f, 0.5f);
  labelRect->anchoredPosition = glm::vec2(0.0f);
  labelRect->sizeDelta = def.moneyLabelSize;
  auto* text = label->AddComponent<eng::Text>();
  text->fontSize = def.moneyFontSize;
  text->alignment = eng::TextAlignment::MiddleCenter;
  text->color = kWhite;
  ui->moneyText = text;

  // The joystick covers the screen so that a press anywhere reaches it.
  eng::GameObject* stick = Child(*canvas, "Joystick");
  auto* stickRect = stick->AddComponent<eng::RectTransform>();
  // Anchors at opposite corners with a zero sizeDelta stretch the rectangle to its parent's full
  // size, at any resolution. The next-level screen and its button label use the same arrangement.
  stickRect->anchorMin = glm::vec2(0.0f);
  stickRect->anchorMax = glm::vec2(1.0f);
  stickRect->sizeDelta = glm::vec2(0.0f);
  auto* joystick = stick->AddComponent<Joystick>();
  joystick->range = def.range;

  // Makes a round joystick part anchored to the lower left corner of the full-screen area, so its
  // anchoredPosition is measured from that corner.
  auto widget = [&](std::string_view name, float size, glm::vec4 color) {
    eng::GameObject* go = Child(*stick, name);
    auto* rect = go->AddComponent<eng::RectTransform>();
    rect->SetAnchor(glm::vec2(0.0f));
    rect->sizeDelta = glm::vec2(size);
    auto* image = go->AddComponent<eng::Image>();
    image->color = color;
    image->sprite = "circle";
    // Decoration only: presses go through to whatever lies below.
    image->raycastTarget = false;
    return rect;
  };
  // The range set above is independent of the sizes of these two parts, so changing how the
  // joystick looks does not change its range.
  joystick->center = widget("Center", def.joystickSize, glm::vec4(1.0f, 1.0f, 1.0f, 0.35f));
  joystick->knob = widget("Knob", def.knobSize, glm::vec4(1.0f, 1.0f, 1.0f, 0.8f));

  // The next-level screen: a dimmed backdrop over the whole screen, a title and the button.
  eng::GameObject* screen = Child(*canvas, "NextLevelUI");
  auto* screenRect = screen->AddComponent<eng::RectTransform>();
  screenRect->anchorMin = glm::vec2(0.0f);
  screenRect->anchorMax = glm::vec2(1.0f);
  screenRect->sizeDelta = glm::vec2(0.0f);
  auto* backdrop = screen->AddComponent<eng::Image>();
  backdrop->color = glm::vec4(0.0f, 0.0f, 0.0f, 0.6f);
  eng::GameObject* title = Child(*screen, "Title");
  auto* titleRect = title->AddComponent<eng::RectTransform>();
  // Title and button are placed by fractions of the screen height, 0.62 and 0.42, so they stay on
  // either side of the middle on any screen.
  titleRect->SetAnchor(glm::vec2(0.5f, 0.62f));
  titleRect->sizeDelta = glm::vec2(440.0f, 80.0f);
  auto* titleText = title->AddComponent<eng::Text>();
  titleText->text = "Level complete!";
  titleText->fontSize = 48.0f;
  titleText->alignment = eng::TextAlignment::MiddleCenter;
  titleText->color = kWhite;
  eng::GameObject* buttonObject = Child(*screen, "NextLevelButton");
  auto* buttonRect = buttonObject->AddComponent<eng::RectTransform>();
  buttonRect->SetAnchor(glm::vec2(0.5f, 0.42f));
  buttonRect->sizeDelta = glm::vec2(300.0f, 96.0f);
  auto* buttonImage = buttonObject->AddComponent<eng::Image>();
  // The same values as kMoneyGreen, but written out: a change to that constant does not reach the
  // button.
  buttonImage->color = glm::vec4(0.30f, 0.75f, 0.35f, 1.0f);
  buttonImage->sprite = "rounded";
  auto* button = buttonObject->AddComponent<eng::Button>();
  button->targetGraphic = buttonImage;
  eng::GameObject* buttonLabel = Child(*buttonObject, "Label");
  auto* buttonLabelRect = buttonLabel->AddComponent<eng::RectTransform>();
  buttonLabelRect->anchorMin = glm::vec2(0.0f);
  buttonLabelRect->anchorMax = glm::vec2(1.0f);
  buttonLabelRect->sizeDelta = glm::vec2(0.0f);
  auto* buttonText = buttonLabel->AddComponent<eng::Text>();
  buttonText->text = "Next level";
  buttonText->fontSize = 36.0f;
  buttonText->alignment = eng::TextAlignment::MiddleCenter;
  buttonText->color = kWhite;
  // Hidden from the start; UIManager gets the screen and the button through the two links below.
  screen->SetActive(false);
  ui->nextLevelUI = screen;
  ui->nextLevelButton = button;

  parts.canvas = canvas;
  parts.ui = ui;
  parts.moneyText = text;
  parts.joystick = joystick;
  parts.nextLevelUI = screen;
  parts.nextLevelButton = button;
  return parts;
}

// Sets the upgrade limit only; speeds and the list of nodes are not touched here. Other code
// reaches the manager through LevelManager::Instance and copes without one: PlayerController::Move
// then uses speed 0, and FinishNode skips the call to UnlockNode.
LevelManager* BuildLevelManager(int maxUpgradeLevel) {
  eng::BuildScope scope;
  eng::GameObject* go = eng::GameObject::Create("LevelManager");
  auto* level = go->AddComponent<LevelManager>();
  level->maxUpgradeLevel = maxUpgradeLevel;
  return level;
}

}  // namespace prefabs
