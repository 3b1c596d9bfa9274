#include "gameplay/staff_controller.h"

#include <algorithm>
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
#include "gameplay/level_manager.h"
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
// Metres added to every walk to a pile when weighing piles by items per metre.
constexpr float kPileWalkBias = 4.0f;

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

MoneyAreaController* StaffController::BestPile() const {
  const NodeController* own = node.get();
  if (own == nullptr) return nullptr;
  const LevelManager* level = LevelManager::Instance();
  const glm::vec3 at = transform().position();
  const size_t room = static_cast<size_t>(std::max<int64_t>(moneyMax - static_cast<int64_t>(moneyStack.size()), 1));
  MoneyAreaController* best = nullptr;
  float bestScore = -1.0f;
  int32_t bestRate = std::numeric_limits<int32_t>::min();
  const auto consider = [&](const NodeController& n) {
    for (const auto& ref : n.areas) {
      const AreaController* area = ref.get();
      MoneyAreaController* zone = area ? area->moneyArea.get() : nullptr;
      // A bought area's pick-up zone is switched on.
      if (!Live(zone) || zone == avoided_) continue;
      const MoneyCreater* creater = zone->moneyCreater.get();
      if (creater == nullptr) continue;
      // Items it can take per metre of walking; the few metres added keep a near, thin pile
      // from beating a full one a little farther off.
      const float items = static_cast<float>(std::min(creater->moneyStack.size(), room));
      const float score = items / (StaffFlatDistance(at, ZoneCenter(*zone)) + kPileWalkBias);
      if (best == nullptr || score > bestScore || (score == bestScore && creater->creatSpeed > bestRate)) {
        best = zone;
        bestScore = score;
        bestRate = creater->creatSpeed;
      }
    }
  };
  if (level == nullptr) {
    consider(*own);
    return best;
  }
  for (const auto& ref : level->nodeControllers)
    if (const NodeController* n = ref.get()) consider(*n);
  return best;
}

bool StaffController::AreaOpen(const BuyAreaController& zone) { return Live(&zone) && zone.spend < zone.cost; }

bool StaffController::NextNodeOpen(const BuyNodeController& zone) {
  const NodeController* n = zone.nodeController.get();
  return Live(&zone) && n != nullptr && n->spend < n->nextNodeCost;
}

bool StaffController::PileEmpty(const MoneyAreaController& zone) {
  const MoneyCreater* creater = zone.moneyCreater.get();
  return creater == nullptr || creater->Empty();
}

eng::Component* StaffController::OpenPayZone(AreaController** area, Kind& kind) const {
  *area = nullptr;
  kind = Kind::None;
  NodeController* own = node.get();
  if (own == nullptr) return nullptr;
  eng::Component* best = nullptr;
  int64_t bestLeft = std::numeric_limits<int64_t>::max();
  for (const auto& ref : own->areas) {
    AreaController* a = ref.get();
    BuyAreaController* zone = a ? a->buyArea.get() : nullptr;
    if (zone == nullptr || zone == avoided_ || !AreaOpen(*zone)) continue;
    const int64_t left = static_cast<int64_t>(zone->cost) - zone->spend;
    if (left < bestLeft) {
      best = zone;
      bestLeft = left;
      *area = a;
      kind = Kind::Area;
    }
  }
  if (best != nullptr) return best;
  // Every area is bought: the node's own price is what is left.
  for (const auto& ref : own->buyAreas) {
    BuyNodeController* zone = ref.get();
    if (zone != nullptr && zone != avoided_ && NextNodeOpen(*zone)) {
      kind = Kind::NextNode;
      return zone;
    }
  }
  // Its node is done and no node took it over: the nearest open area of the level gets its load.
  const LevelManager* level = LevelManager::Instance();
  if (level == nullptr) return nullptr;
  const glm::vec3 at = transform().position();
  float nearest = std::numeric_limits<float>::max();
  for (const auto& nref : level->nodeControllers) {
    const NodeController* n = nref.get();
    if (n == nullptr || n == own) continue;
    for (const auto& ref : n->areas) {
      AreaController* a = ref.get();
      BuyAreaController* zone = a ? a->buyArea.get() : nullptr;
      if (zone == nullptr || zone == avoided_ || !AreaOpen(*zone)) continue;
      const float d = StaffFlatDistance(at, ZoneCenter(*zone));
      if (d < nearest) {
        nearest = d;
        best = zone;
        *area = a;
        kind = Kind::Area;
      }
    }
  }
  return best;
}

UpgradeAreaController* StaffController::UpgradeZone() {
  if (!upgradeZoneSought_) {
    upgradeZoneSought_ = true;
    upgradeZone_ = eng::Engine::Get().FindObjectOfType<UpgradeAreaController>();
  }
  return upgradeZone_.get();
}

// --- Work ---------------------------------------------------------------------------------------

void StaffController::SetTask(Task task, eng::Component* target, Kind kind) {
  if (task == task_ && target == target_.get()) return;
  task_ = task;
  target_ = target;
  kind_ = target != nullptr ? kind : Kind::None;
  viaPending_ = false;
}

bool StaffController::TaskStillHolds() const {
  const eng::Component* current = target_.get();
  switch (task_) {
    case Task::Deliver:
      if (current == nullptr || moneyStack.empty()) return false;
      if (kind_ == Kind::Area) return AreaOpen(*static_cast<const BuyAreaController*>(current));
      if (kind_ == Kind::NextNode) return NextNodeOpen(*static_cast<const BuyNodeController*>(current));
      return false;
    case Task::Collect:
      return current != nullptr && kind_ == Kind::Pile && Live(current) && !full() &&
             !PileEmpty(*static_cast<const MoneyAreaController*>(current));
    case Task::Idle:
      // Waiting by a pile: something lies there now.
      if (current != nullptr && kind_ == Kind::Pile && Live(current) &&
          !PileEmpty(*static_cast<const MoneyAreaController*>(current)))
        return false;
      return true;
    case Task::Park:
      return true;
  }
  return false;
}

bool StaffController::Plan(glm::vec3& goal, const void*& key) {
  if (avoided_ != nullptr && eng::Time::time() >= avoidedUntil_) avoided_ = nullptr;
  const bool carrying = !moneyStack.empty();

  // Keep at what it is doing while that still makes sense.
  const bool keep = (task_ == Task::Deliver || task_ == Task::Collect) && TaskStillHolds();
  if (!keep) {
    MoneyAreaController* pile = BestPile();
    const bool pileReady = pile != nullptr && !PileEmpty(*pile);
    AreaController* area = nullptr;
    Kind kind = Kind::None;
    eng::Component* zone = (full() || (carrying && !pileReady)) ? OpenPayZone(&area, kind) : nullptr;
    if (zone != nullptr) {
      const bool fresh = task_ != Task::Deliver || target_.get() != zone;
      SetTask(Task::Deliver, zone, kind);
      if (fresh && area != nullptr && area->aiTarget != nullptr) {
        // Into the area from its own side, not across its pile or building.
        via_ = area->aiTarget->position();
        via_.y = 0.0f;
        viaPending_ = true;
      }
    } else if (full() || (carrying && !pileReady)) {
      SetTask(Task::Park, UpgradeZone(), Kind::Upgrade);
    } else if (pileReady) {
      SetTask(Task::Collect, pile, Kind::Pile);
    } else {
      // Nothing lies anywhere yet: wait by the pile that fills first, or at home.
      SetTask(Task::Idle, pile, Kind::Pile);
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
  seconds += dt;
  if (task_ == Task::Idle || task_ == Task::Park) waitingSeconds += dt;

  const float now = eng::Time::time();
  const bool idle = task_ == Task::Idle || task_ == Task::Park;
  // Read once: planning does not move it, and turning it as it walks leaves its place as it was.
  const glm::vec3 here = transform().position();
  if (planDue_ || !TaskStillHolds() || (idle && now >= lookAt_)) {
    planDue_ = false;
    lookAt_ = now + kLookSeconds;
    hasGoal_ = Plan(goal_, goalKey_);
  } else if (hasGoal_ && StaffFlatDistance(here, goal_) < kArrive) {
    // There: what next is decided on the next frame.
    hasGoal_ = false;
    planDue_ = true;
  }
  if (hasGoal_)
    Walk(here, now, dt);
  else
    Stand();
}

void StaffController::Walk(glm::vec3 here, float now, float dt) {
  const glm::vec3 goal = goal_;
  const void* key = goalKey_;
  navigator_.SetGoal(key, goal);
  const glm::vec2 d = navigator_.Steer(here, now, moveSpeed, true);
  if (navigator_.unreachable()) {
    // Try something else for a while; the same zone is tried again later.
    avoided_ = target_.get() ? static_cast<const void*>(target_.get()) : key;
    avoidedUntil_ = now + kAvoidSeconds;
    navigator_.Clear();
    SetTask(Task::Idle, nullptr, Kind::None);
    hasGoal_ = false;
    planDue_ = true;
    Stand();
    return;
  }
  ChangeWalkingState(true);
  glm::vec3 dir(d.x, 0.0f, d.y);
  if (glm::dot(dir, dir) > 1e-10f) transform().SetRotation(eng::LookRotation(dir, glm::vec3(0.0f, 1.0f, 0.0f)));
  // Never past the goal in one frame.
  const float step = std::min(moveSpeed * dt, StaffFlatDistance(here, goal));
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
