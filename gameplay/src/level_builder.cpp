/*
 * Turns a LevelDef into a scene and returns what was made in a BuiltLevel. BuildLevel first
 * ensures the item templates, then builds the manager, HUD, player and ground, then the nodes with
 * their areas, and last the starter spots, decorations and add-ons. BuildNode and BuildArea wire
 * the controllers to the objects they just made and set the starting state: node 0 open, areas
 * unbought. ReserveItemStorage runs at the end because it reads limits from the built generators
 * and sizes the player's stacks.
 */
#include "gameplay/level_builder.h"

#include "framework/tags.h"

#include <algorithm>
#include <limits>
#include <string>

#include "build_helpers.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/mesh_visual.h"
#include "engine/text.h"
#include "gameplay/area_controller.h"
#include "gameplay/buy_area_controller.h"
#include "gameplay/buy_node_controller.h"
#include "gameplay/finished_zone_hider.h"
#include "gameplay/level_manager.h"
#include "engine/resources.h"
#include "gameplay/money_area_controller.h"
#include "gameplay/money_creater.h"
#include "gameplay/player_controller.h"
#include "gameplay/node_controller.h"

namespace {

using build::Child;
using build::SolidBox;
using build::Visual;

constexpr glm::vec4 kFenceBrown{0.55f, 0.42f, 0.30f, 1.0f};
constexpr float kFenceHeight = 0.6f;
constexpr float kFenceThickness = 0.3f;
constexpr float kLawnHeight = 0.003f;
constexpr glm::vec3 kPlanBlue{0.55f, 0.78f, 1.0f};
constexpr float kPlanAlpha = 0.55f;

// Puts a prefab's root under `parent`, its definition's position and yaw taken as relative.
void Adopt(eng::GameObject* root, eng::Transform& parent) { root->transform().SetParent(&parent, false); }

// An unbought area reads as a building still to come: its placeholder see-through and tinted like
// a plan, with the area's name over it (both go with the placeholder when the area is bought).
void ShowUnderConstruction(eng::GameObject& placeholder, const AreaDef& def) {
  // `top` ends as the highest face of any part, and the name floats 0.9 above it: a part centred
  // at height 1 and 2 tall gives a top of 2 and a label at 2.9.
  float top = 0.0f;
  for (const auto& c : placeholder.components()) {
    auto* v = dynamic_cast<eng::MeshVisual*>(c.get());
    if (!v) continue;
    // Keeps 45% of the part's own colour: a red of 1.0 becomes 0.45 + 0.55 * 0.55 = 0.7525. The
    // part's old alpha is replaced.
    v->color = glm::vec4(glm::mix(glm::vec3(v->color), glm::vec3(kPlanBlue), 0.55f), kPlanAlpha);
    top = std::max(top, v->offset.y + 0.5f * v->size.y);
  }
  eng::GameObject* label = Child(&placeholder.transform(), "Name", glm::vec3(0.0f, top + 0.9f, 0.0f));
  auto* text = label->AddComponent<eng::Text>();
  text->text = def.name;
  text->fontSize = 30.0f;
  text->alignment = eng::TextAlignment::MiddleCenter;
  text->color = glm::vec4(1.0f, 0.95f, 0.75f, 1.0f);
}

BuiltArea BuildArea(const AreaDef& def, eng::Transform& parent) {
  BuiltArea out;
  eng::GameObject* go = Child(&parent, def.name, def.position, def.yaw);
  auto* area = go->AddComponent<AreaController>();

  out.payZone = prefabs::BuildAreaPayZone(def.payZone);
  Adopt(out.payZone.root, go->transform());
  GeneratorDef generator = def.generator;
  // The generator starts off whatever the definition says, since the area is not bought yet; the
  // change is made on a copy because `def` is const.
  generator.active = false;
  out.generator = prefabs::BuildGenerator(generator);
  Adopt(out.generator.root, go->transform());
  out.modle = BuildModel(def.modle, &go->transform(), false);
  out.whiteModle = BuildModel(def.whiteModle, &go->transform(), true);
  ShowUnderConstruction(*out.whiteModle, def);
  eng::GameObject* target = Child(&go->transform(), "AiTarget", def.aiTarget);

  area->buyArea = out.payZone.zone;
  area->moneyArea = out.generator.zone;
  area->modle = out.modle;
  area->whiteModle = out.whiteModle;
  area->aiTarget = &target->transform();
  out.area = area;
  return out;
}

BuiltNode BuildNode(const NodeDef& def, const StaffDef& staff) {
  BuiltNode out;
  // Only the node with id 0 starts open: its open models show and its close models are hidden, and
  // the other way round for the rest.
  const bool open = def.id == 0;
  eng::GameObject* go = Child(nullptr, def.name);
  auto* node = go->AddComponent<NodeController>();
  node->nodeID = def.id;
  node->nodeBase = def.nodeBase;
  node->nextNodeCost = def.nextNodeCost;
  node->staffCap = def.staffCap;
  node->staffSpawn = def.staffSpawn;
  node->staffDef = staff;

  eng::GameObject* content = Child(&go->transform(), "Content");
  node->staffParent = &content->transform();
  for (const AreaDef& a : def.areas) {
    out.areas.push_back(BuildArea(a, content->transform()));
    // Refers to the component itself, not to the element of `out.areas`, so the vector may grow
    // afterwards.
    node->areas.emplace_back(out.areas.back().area);
  }
  for (const NextNodeZoneDef& z : def.nextNodeZones) {
    out.nextNodeZones.push_back(prefabs::BuildNextNodeZone(z));
    if (z.hideWhenFinished) out.nextNodeZones.back().root->AddComponent<FinishedZoneHider>()->node = node;
    Adopt(out.nextNodeZones.back().root, content->transform());
    node->buyAreas.emplace_back(out.nextNodeZones.back().zone);
  }
  // `content` is listed among the open models, so whatever shows or hides those does the same to
  // the areas and zones under it.
  node->openModles.emplace_back(content);
  for (const ModelDef& m : def.openModels) {
    out.openModels.push_back(BuildModel(m, &go->transform(), open));
    node->openModles.emplace_back(out.openModels.back());
  }
  for (const ModelDef& m : def.closeModels) {
    out.closeModels.push_back(BuildModel(m, &go->transform(), !open));
    node->closeModles.emplace_back(out.closeModels.back());
  }
  content->SetActive(open);
  out.node = node;
  out.content = content;
  return out;
}

eng::GameObject* BuildGround(const GroundDef& def) {
  // `centre` and `size` are ground-plane pairs: their y is the world's z.
  eng::GameObject* go = Child(nullptr, "Ground", glm::vec3(def.centre.x, 0.0f, def.centre.y));
  // The renderer draws its own paving at y = 0; the lawn lies just above it and below the walks
  // and zone markings.
  if (!def.paved)
    Visual(*go, eng::MeshShape::Quad, glm::vec3(def.size.x, 0.0f, def.size.y), def.color, glm::vec3(0.0f, kLawnHeight, 0.0f));
  if (!def.fence) return go;
  const glm::vec2 half = def.size * 0.5f;
  struct Side {
    const char* name;
    glm::vec3 center;
    glm::vec3 size;
  };
  // Bars are centred on the ground's edges and are one thickness longer than the side, which fills
  // the corners: on a 20 by 10 ground the north bar is 20.3 long and ends at x = 10.15, flush with
  // the outer face of the east bar.
  const Side sides[] = {
      {"FenceNorth", {0.0f, 0.0f, half.y}, {def.size.x + kFenceThickness, kFenceHeight, kFenceThickness}},
      {"FenceSouth", {0.0f, 0.0f, -half.y}, {def.size.x + kFenceThickness, kFenceHeight, kFenceThickness}},
      {"FenceEast", {half.x, 0.0f, 0.0f}, {kFenceThickness, kFenceHeight, def.size.y + kFenceThickness}},
      {"FenceWest", {-half.x, 0.0f, 0.0f}, {kFenceThickness, kFenceHeight, def.size.y + kFenceThickness}},
  };
  for (const Side& s : sides) {
    eng::GameObject* fence = Child(&go->transform(), s.name, s.center);
    const glm::vec3 center{0.0f, kFenceHeight * 0.5f, 0.0f};
    Visual(*fence, eng::MeshShape::Box, s.size, kFenceBrown, center);
    SolidBox(*fence, s.size, center);
  }
  return go;
}

// Room for the items the level can hold at once, taken at its load, so that no item made in
// play reaches the heap: every generator full at the top coin level, the player's back and every
// helper's full at their top limits, the starter spots, and for each carrier a flight of items
// on their way into a pay zone (one leaves a back every few frames and flies for half a
// second). The generators' piles and the player's backs are sized here too.
void ReserveItemStorage(const LevelDef& def, BuiltLevel& level) {
  constexpr size_t kFlight = 16;
  const int top = std::max(def.maxUpgradeLevel, 0);
  // Negative limits reserve nothing, and 1 << 20 caps the room a huge limit can ask for.
  auto room = [](int64_t n) { return static_cast<size_t>(std::clamp<int64_t>(n, 0, 1 << 20)); };
  std::vector<eng::Resources::InstanceCount> counts;
  // Sums per template, so an id is listed once: two generators of the same template with room for
  // 20 and 30 give one entry of 50.
  auto add = [&counts](std::string_view path, size_t n) {
    const eng::Resources::TemplateId id = eng::Resources::FindTemplate(path);
    for (eng::Resources::InstanceCount& c : counts)
      if (c.id == id) {
        c.count += n;
        return;
      }
    counts.push_back({id, n});
  };
  for (BuiltNode& node : level.nodes)
    for (BuiltArea& area : node.areas) {
      MoneyCreater* creater = area.generator.creater;
      if (creater == nullptr) continue;
      // Sized for the top upgrade level, not the current one, so later upgrades fit in the room
      // taken here.
      const size_t cap = room(MoneyCreater::MaxFor(creater->maxBase, top));
      creater->transform().ReserveChildren(cap);
      creater->moneyStack.reserve(cap);
      add(creater->money, cap);
    }
  // Starts at 1 for the player; each node adds its `staffCap`.
  size_t carriers = 1;
  int64_t staffItems = 0;
  for (const NodeDef& n : def.nodes) {
    carriers += room(n.staffCap);
    staffItems += int64_t{std::max(n.staffCap, 0)} * def.staff.carryLimit;
  }
  // With staff caps of 2 and 3 and a `carryLimit` of 10 this is 50 items on backs plus 6 * 16 = 96
  // in flight, 146 before the player's own load is added.
  size_t carried = room(staffItems) + carriers * kFlight;
  if (PlayerController* player = level.player.player) {
    const size_t money = room(PlayerController::CarryLimitFor(top));
    const size_t diamonds = room(def.player.diamondMax), hotDogs = room(def.player.hotDogMax);
    player->carryMoney->ReserveChildren(money);
    player->carryDiamond->ReserveChildren(diamonds);
    player->carryHotDog->ReserveChildren(hotDogs);
    player->moneyStack.reserve(money);
    player->diamondStack.reserve(diamonds);
    player->hotDogStack.reserve(hotDogs);
    carried += money + diamonds + hotDogs;
  }
  add(kItemTemplatePath, carried);
  for (const StarterSpotsDef& s : def.starterSpots) add(s.itemTemplate, s.spots.size());
  eng::Resources::ReserveInstances(counts);
}

}  // namespace

eng::GameObject* BuildModel(const ModelDef& def, eng::Transform* parent, bool active) {
  eng::BuildScope scope;
  eng::GameObject* go = Child(parent, def.name, def.position, def.yaw);
  // The bounds start inside out so that the first part sets both corners.
  glm::vec3 lo(std::numeric_limits<float>::max());
  glm::vec3 hi(std::numeric_limits<float>::lowest());
  for (const ModelPartDef& p : def.parts) {
    eng::MeshVisual::Add(*go, p);
    lo = glm::min(lo, p.offset - p.size * 0.5f);
    hi = glm::max(hi, p.offset + p.size * 0.5f);
  }
  // With no parts the bounds are still inside out and give no usable size, so such a model gets
  // neither a collider nor the tag.
  if (def.solid && !def.parts.empty()) {
    SolidBox(*go, hi - lo, (lo + hi) * 0.5f);
    go->set_tag(Tags::Building);
  }
  go->SetActive(active);
  return go;
}

BuiltLevel BuildLevel(const LevelDef& def, std::span<const LevelAddOn> addOns) {
  eng::BuildScope scope;
  // Templates are ensured before anything is built; ReserveItemStorage later looks them up by
  // path.
  prefabs::EnsureItemTemplate();
  for (const NodeDef& n : def.nodes)
    for (const AreaDef& a : n.areas) prefabs::EnsureItemTemplate(a.generator.itemTemplate);
  for (const StarterSpotsDef& s : def.starterSpots) prefabs::EnsureItemTemplate(s.itemTemplate);

  BuiltLevel level;
  level.levelManager = prefabs::BuildLevelManager(def.maxUpgradeLevel);
  level.levelManager->level = def.level;
  level.hud = prefabs::BuildHud(def.hud);
  level.player = prefabs::BuildPlayer(def.player);
  level.ground = BuildGround(def.ground);
  for (const NodeDef& n : def.nodes) {
    level.nodes.push_back(BuildNode(n, def.staff));
    level.levelManager->nodeControllers.emplace_back(level.nodes.back().node);
  }
  for (const StarterSpotsDef& s : def.starterSpots) level.starterSpots.push_back(prefabs::BuildStarterSpots(s));
  for (const ModelDef& m : def.decorations) level.decorations.push_back(BuildModel(m, nullptr));
  for (const LevelAddOn& addOn : addOns)
    if (addOn) addOn(def, level);
  // Comes after the add-ons so that it works from the nodes and player as they finally stand in
  // `level`.
  ReserveItemStorage(def, level);
  return level;
}
