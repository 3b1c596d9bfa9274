#include <glm/gtc/quaternion.hpp>

#include <cmath>

#include "screens/arrow_bob.h"
#include "engine/canvas.h"
#include "engine/rect_transform.h"
#include "engine/engine.h"
#include "engine/mesh_visual.h"
#include "engine/resources.h"
#include "framework/tags.h"
#include "gameplay/buy_area_controller.h"
#include "screens/mission_hint.h"
#include "screens/mission_manager.h"
#include "screens/screen_prefabs.h"
#include "screens/world0_missions.h"
#include "ui_build.h"

namespace screen_prefabs {

namespace {

constexpr glm::vec4 kArrowYellow{1.0f, 0.82f, 0.1f, 1.0f};
constexpr glm::vec4 kHintPlate{0.08f, 0.10f, 0.22f, 0.55f};
// The arrow's tip this far over its place's ground at the bottom of its bob.
constexpr float kArrowHover = 0.3f;

eng::MeshVisual* Visual(eng::GameObject& go, eng::MeshShape shape, glm::vec3 size, glm::vec3 offset) {
  return eng::MeshVisual::Add(go, {.shape = shape, .size = size, .offset = offset, .color = kArrowYellow});
}

// An arrow pointing down at its place. The guide puts the arrow object high over the place; its
// model hangs below that, the tip just over the ground, and bobs.
void BuildArrow(eng::GameObject& go) {
  go.set_tag(Tags::GuideTarget);
  eng::GameObject* model = eng::GameObject::Create("Model");
  model->transform().SetParent(&go.transform(), false);
  const float rest = kArrowHover - MissionManager::kArrowHeight;
  model->transform().SetLocalPosition(glm::vec3(0.0f, rest, 0.0f));
  auto* bob = go.AddComponent<ArrowBob>();
  bob->model = &model->transform();
  bob->restHeight = rest;
  Visual(*model, eng::MeshShape::Cylinder, glm::vec3(0.3f, 1.2f, 0.3f), glm::vec3(0.0f, 1.3f, 0.0f));
  eng::GameObject* head = eng::GameObject::Create("Head");
  head->transform().SetParent(&model->transform(), false);
  // A box turned onto an edge, facing the camera, reads as a point; the edge is the model's
  // origin, straight under the arrow, so the tip is over the place whatever the view.
  constexpr float kHead = 0.55f;
  head->transform().SetLocalPosition(glm::vec3(0.0f, 0.5f * std::sqrt(2.0f) * kHead, 0.0f));
  head->transform().SetLocalRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
  Visual(*head, eng::MeshShape::Box, glm::vec3(kHead), glm::vec3(0.0f));
}

// The hint with "{area}" replaced by the first area's name.
std::string HintText(std::string hint, const std::string& area) {
  constexpr std::string_view kArea = "{area}";
  if (const size_t at = hint.find(kArea); at != std::string::npos) hint.replace(at, kArea.size(), area);
  return hint;
}

// A canvas of its own under the HUD's (so the next-level screen covers it): a dark plate under
// the money with the hint's text, hidden until a mission runs.
MissionHint* BuildHint() {
  eng::GameObject* canvas = eng::GameObject::Create("GuideHint");
  canvas->AddComponent<eng::RectTransform>();
  canvas->AddComponent<eng::Canvas>()->sortOrder = -1;
  auto* hint = canvas->AddComponent<MissionHint>();
  eng::GameObject* plate = ui_build::Child(*canvas, "Plate");
  ui_build::Widget(*plate, glm::vec2(0.5f, 1.0f), glm::vec2(0.5f, 1.0f), glm::vec2(0.0f, -100.0f),
                   glm::vec2(500.0f, 46.0f));
  eng::Image* back = ui_build::Fill(*plate, kHintPlate, false);
  back->sprite = "rounded";
  hint->plate = plate;
  hint->text = ui_build::InnerLabel(*plate, "", 22.0f);
  plate->SetActive(false);
  return hint;
}

Mission MissionOn(eng::GameObject* missionObject) {
  Mission m;
  m.missionGameobject = missionObject;
  return m;
}

}  // namespace

void RegisterArrowTemplate(std::string_view path) { eng::Resources::RegisterTemplate(path, BuildArrow); }

void EnsureArrowTemplate(std::string_view path) {
  if (!eng::Resources::HasTemplate(path)) RegisterArrowTemplate(path);
}

GuideParts BuildGuide(const GuideDef& def) {
  EnsureArrowTemplate();
  eng::BuildScope scope;
  GuideParts parts;
  // Arrows are the guide's children and go with its clean-up; the missions sit beside it.
  parts.root = eng::GameObject::Create("MissionManager");
  parts.guide = parts.root->AddComponent<MissionManager>();
  parts.guide->tableArrow = kTableArrowPath;
  parts.guide->arrow = kTableArrowPath;

  eng::GameObject* pickUp = eng::GameObject::Create("Mission StarterMoney");
  parts.pickUpMoney = pickUp->AddComponent<PickUpStarterMoneyMission>();
  parts.pickUpMoney->moneyGoal = def.moneyGoal;
  parts.pickUpMoney->hint = HintText(def.hints[0], def.firstAreaName);
  Mission first = MissionOn(pickUp);
  for (eng::GameObject* spot : def.starterSpots) first.arrowsPosition.emplace_back(spot);

  eng::GameObject* buy = eng::GameObject::Create("Mission FirstArea");
  parts.buyFirstArea = buy->AddComponent<BuyFirstAreaMission>();
  parts.buyFirstArea->payZone = def.firstPayZone;
  parts.buyFirstArea->hint = HintText(def.hints[1], def.firstAreaName);
  Mission second = MissionOn(buy);
  if (def.firstPayZone) {
    second.arrowsPosition.emplace_back(&def.firstPayZone->gameObject());
    if (def.tourFirstArea) second.cameraTarget = &def.firstPayZone->gameObject();
  }

  eng::GameObject* open = eng::GameObject::Create("Mission UpgradePanel");
  parts.openUpgradePanel = open->AddComponent<OpenUpgradePanelMission>();
  parts.openUpgradePanel->hint = HintText(def.hints[2], def.firstAreaName);
  Mission third = MissionOn(open);
  if (def.upgradeZone) {
    third.arrowsPosition.emplace_back(def.upgradeZone);
    third.cameraTarget = def.upgradeZone;
  }

  parts.guide->missions = {first, second, third};
  parts.hint = BuildHint();
  return parts;
}

}  // namespace screen_prefabs
