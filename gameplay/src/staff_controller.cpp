#include "gameplay/staff_controller.h"

#include <limits>

#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "framework/level_events.h"
#include "gameplay/area_controller.h"
#include "gameplay/buy_area_controller.h"
#include "gameplay/buy_node_controller.h"
#include "gameplay/money_area_controller.h"
#include "gameplay/money_creater.h"
#include "gameplay/node_controller.h"
#include "gameplay/upgrade_area_controller.h"

namespace {

// Close enough to a point to count as there; well inside every zone's footprint.
constexpr float kArrive = 0.4f;
// A zone it could not walk to is left alone this long.
constexpr float kAvoidSeconds = 15.0f;
// Keeps the character pressed onto the ground, as the player's movement does.
constexpr float kStaffDownward = -1000.0f;
// Room left between the upgrade zone's edge and the first helper waiting beside it, and
// between two waiting helpers.
constexpr float kParkGap = 1.5f;
constexpr float kParkSpacing = 0.8f;

float StaffFlatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

bool Live(const eng::Component* c) { return c != nullptr && c->gameObject().activeInHierarchy(); }

}  // namespace

void StaffController::Awake() {
  // The walk blend switches by routine name; defining again replaces.
  DefineRoutine("StartWalk", [this] { return carrying::BlendWalk(aniSpeed, animator, true); });
  DefineRoutine("StopWalk", [this] { return carrying::BlendWalk(aniSpeed, animator, false); });
  home_ = transform().position();
}

// --- Carrying -----------------------------------------------------------------------------------

bool StaffController::Max(ItemType itemType) {
  if (itemType != ItemType::Money) return true;
  return static_cast<int64_t>(moneyStack.size()) >= moneyMax;
}

bool StaffController::Empty(ItemType itemType) { return itemType != ItemType::Money || moneyStack.empty(); }

void StaffController::PickUp(ItemType itemType, eng::Transform* item) {
  if (itemType != ItemType::Money || item == nullptr) return;
  carrying::FlyOnto(*item, carryMoney, moneyStack.size());
  moneyStack.emplace_back(&item->gameObject());
  LevelEvent event;
  event.kind = LevelEventKind::ItemPicked;
  event.by = EventCarrier::Helper;
  event.node = node ? node->nodeID : -1;
  event.amount = 1;
  event.source = this;
  event.at = transform().position();
  LevelEvents::Add(event);
}

eng::Transform* StaffController::PutDown(ItemType itemType) {
  if (itemType != ItemType::Money || moneyStack.empty()) return nullptr;
  ++paid;
  return carrying::Pop(moneyStack);
}

// --- What the node offers -----------------------------------------------------------------------

glm::vec3 StaffController::ZoneCenter(const eng::Component& zone) {
  const auto* box = zone.GetComponent<eng::BoxCollider>();
  glm::vec3 p = zone.transform().TransformPoint(box ? box->center : glm::vec3(0.0f));
  p.y = 0.0f;
  return p;
}

eng::Component* StaffController::RichestPile() const {
  NodeController* n = node.get();
  if (n == nullptr) return nullptr;
  MoneyAreaController* best = nullptr;
  size_t bestItems = 0;
  int32_t bestRate = std::numeric_limits<int32_t>::min();
  for (const auto& ref : n->areas) {
    AreaController* area = ref.get();
    MoneyAreaController* zone = area ? area->moneyArea.get() : nullptr;
    // A bought area's pick-up zone is switched on.
    if (!Live(zone) || zone == avoided_) continue;
    const MoneyCreater* creater = zone->moneyCreater.get();
    if (creater == nullptr) continue;
    const size_t items = creater->moneyStack.size();
    if (best == nullptr || items > bestItems || (items == bestItems && creater->creatSpeed > bestRate)) {
      best = zone;
      bestItems = items;
      bestRate = creater->creatSpeed;
    }
  }
  return best;
}

bool StaffController::ZoneOpen(const eng::Component& zone) const {
  if (!Live(&zone)) return false;
  if (const auto* area = dynamic_cast<const BuyAreaController*>(&zone)) return area->spend < area->cost;
  if (const auto* next = dynamic_cast<const BuyNodeController*>(&zone)) {
    const NodeController* n = next->nodeController.get();
    return n != nullptr && n->spend < n->nextNodeCost;
  }
  return false;
}

bool StaffController::PileEmpty(const eng::Component& zone) const {
  const auto* pile = dynamic_cast<const MoneyAreaController*>(&zone);
  const MoneyCreater* creater = pile ? pile->moneyCreater.get() : nullptr;
  return creater == nullptr || creater->Empty();
}

eng::Component* StaffController::OpenPayZone(AreaController** area) const {
  *area = nullptr;
  NodeController* n = node.get();
  if (n == nullptr) return nullptr;
  eng::Component* best = nullptr;
  int64_t bestLeft = std::numeric_limits<int64_t>::max();
  for (const auto& ref : n->areas) {
    AreaController* a = ref.get();
    BuyAreaController* zone = a ? a->buyArea.get() : nullptr;
    if (zone == nullptr || zone == avoided_ || !ZoneOpen(*zone)) continue;
    const int64_t left = static_cast<int64_t>(zone->cost) - zone->spend;
    if (left < bestLeft) {
      best = zone;
      bestLeft = left;
      *area = a;
    }
  }
  if (best != nullptr) return best;
  // Every area is bought: the node's own price is what is left.
  for (const auto& ref : n->buyAreas) {
    BuyNodeController* zone = ref.get();
    if (zone != nullptr && zone != avoided_ && ZoneOpen(*zone)) return zone;
  }
  return nullptr;
}

UpgradeAreaController* StaffController::UpgradeZone() {
  if (!upgradeZoneSought_) {
    upgradeZoneSought_ = true;
    upgradeZone_ = eng::Engine::Get().FindObjectOfType<UpgradeAreaController>();
  }
  return upgradeZone_.get();
}

// --- Work ---------------------------------------------------------------------------------------

void StaffController::SetTask(Task task, eng::Component* target) {
  if (task == task_ && target == target_.get()) return;
  task_ = task;
  target_ = target;
  viaPending_ = false;
}

bool StaffController::Plan(glm::vec3& goal, const void*& key) {
  if (avoided_ != nullptr && eng::Time::time() >= avoidedUntil_) avoided_ = nullptr;
  eng::Component* current = target_.get();
  const bool carrying = !moneyStack.empty();
  const bool full = Max(ItemType::Money);

  // Keep at what it is doing while that still makes sense.
  const bool keep = (task_ == Task::Deliver && current && carrying && ZoneOpen(*current)) ||
                    (task_ == Task::Collect && current && Live(current) && !full && !PileEmpty(*current));
  if (!keep) {
    eng::Component* pile = RichestPile();
    const bool pileReady = pile != nullptr && !PileEmpty(*pile);
    if (full || (carrying && !pileReady)) {
      AreaController* area = nullptr;
      if (eng::Component* zone = OpenPayZone(&area)) {
        const bool fresh = task_ != Task::Deliver || current != zone;
        SetTask(Task::Deliver, zone);
        if (fresh && area != nullptr && area->aiTarget != nullptr) {
          // Into the area from its own side, not across its pile or building.
          via_ = area->aiTarget->position();
          via_.y = 0.0f;
          viaPending_ = true;
        }
      } else {
        SetTask(Task::Park, UpgradeZone());
      }
    } else if (pileReady) {
      SetTask(Task::Collect, pile);
    } else {
      // Nothing lies anywhere yet: wait by the pile that fills first, or at home.
      SetTask(Task::Idle, pile);
    }
  }

  // Helpers of one node stand side by side rather than on one spot.
  const glm::vec3 spread(0.5f * static_cast<float>(index % 3 - 1), 0.0f, 0.0f);
  eng::Component* target = target_.get();
  switch (task_) {
    case Task::Deliver:
      if (viaPending_) {
        if (StaffFlatDistance(transform().position(), via_) < kArrive) {
          viaPending_ = false;
        } else {
          goal = via_;
          key = &via_;
          return true;
        }
      }
      goal = ZoneCenter(*target) + spread;
      break;
    case Task::Collect:
      goal = ZoneCenter(*target) + spread;
      break;
    case Task::Park:
      if (target != nullptr) {
        const auto* box = target->GetComponent<eng::BoxCollider>();
        const float half = box ? 0.5f * box->size.x : 0.0f;
        goal = ZoneCenter(*target) -
               glm::vec3(half + kParkGap + kParkSpacing * static_cast<float>(index), 0.0f, 0.0f);
      } else {
        goal = home_ + spread;
      }
      break;
    case Task::Idle:
      goal = (target ? ZoneCenter(*target) : home_) + spread;
      break;
  }
  key = target ? static_cast<const void*>(target) : static_cast<const void*>(&home_);
  return StaffFlatDistance(transform().position(), goal) >= kArrive;
}

void StaffController::Update() {
  const float dt = eng::Time::deltaTime();
  // Time stands still (an ad covers the game): so does the helper.
  if (!(dt > 0.0f)) return;
  if (--replanIn_ <= 0) {
    replanIn_ = kReplanFrames;
    hasGoal_ = Plan(goal_, goalKey_);
  } else if (hasGoal_ && StaffFlatDistance(transform().position(), goal_) < kArrive) {
    // There: what next is decided on the next frame.
    hasGoal_ = false;
    replanIn_ = 1;
  }
  if (hasGoal_)
    Walk(goal_, goalKey_, dt);
  else
    Stand();
}

void StaffController::Walk(glm::vec3 goal, const void* key, float dt) {
  navigator_.SetGoal(key, goal);
  const glm::vec2 d = navigator_.Steer(transform().position(), eng::Time::time(), moveSpeed, true);
  if (navigator_.unreachable()) {
    // Try something else for a while; the same zone is tried again later.
    avoided_ = target_.get() ? static_cast<const void*>(target_.get()) : key;
    avoidedUntil_ = eng::Time::time() + kAvoidSeconds;
    navigator_.Clear();
    SetTask(Task::Idle, nullptr);
    hasGoal_ = false;
    replanIn_ = 1;
    Stand();
    return;
  }
  ChangeWalkingState(true);
  glm::vec3 dir(d.x, 0.0f, d.y);
  if (glm::dot(dir, dir) > 1e-10f) transform().SetRotation(eng::LookRotation(dir, glm::vec3(0.0f, 1.0f, 0.0f)));
  // Never past the goal in one frame.
  const float step = std::min(moveSpeed * dt, StaffFlatDistance(transform().position(), goal));
  glm::vec3 motion = dir * step;
  motion.y = kStaffDownward * dt;
  if (eng::CharacterController* cc = controller.get()) cc->Move(motion);
}

void StaffController::Stand() {
  navigator_.Hold(eng::Time::time());
  ChangeWalkingState(false);
}

void StaffController::ChangeWalkingState(bool walking) {
  if (walking == isWalking) return;
  isWalking = walking;
  StopRoutine(walking ? "StopWalk" : "StartWalk");
  StartRoutine(walking ? "StartWalk" : "StopWalk");
}
