// The physics world keeps its colliders on three lists: static triggers (also in the grid),
// dynamic colliders (on a body: CharacterController or Rigidbody) and static solids (only the
// character controller and ray casts look at those). A step refreshes the first two, pairs
// every dynamic collider with the triggers near it and with the other dynamic ones, sorts the
// pairs by registration serials and dispatches from a copy, so that hooks may create,
// deactivate or destroy anything while the dispatch walks on.
#include "engine/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/character_controller.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "physics_geometry.h"

namespace eng {

namespace {

bool HasBody(const GameObject& go) {
  return go.GetComponent<CharacterController>() != nullptr || go.GetComponent<Rigidbody>() != nullptr;
}

// Calls the trigger hook on every component of `self`'s object that overrides it, with `other`
// as the argument. Stops as soon as the contact no longer holds (a hook deactivated a side).
// Components without the hook are passed over before anything else is looked at: nothing runs
// between them, so the contact is checked where it matters, right before each call.
void Deliver(Collider& self, Collider& other, bool stay) {
  GameObject& go = self.gameObject();
  const uint32_t bit = stay ? kHookTriggerStay : kHookTriggerExit;
  if (!(go.hookUnion() & bit)) return;
  const Handle hs = self.handle(), ho = other.handle();
  const auto& components = go.components();
  for (size_t k = 0; k < components.size(); ++k) {
    Component* c = components[k].get();
    if (!(c->hookMask() & bit)) continue;
    if (!HandleTable::Alive(hs) || !HandleTable::Alive(ho)) return;
    if (go.pendingDestroy() || !go.activeInHierarchy()) return;
    if (stay && !(self.participating() && other.participating())) return;
    if (!c->awoken() || !c->isActiveAndEnabled()) continue;
    if (stay) {
      c->OnTriggerStay(other);
    } else {
      c->OnTriggerExit(other);
    }
  }
}

struct CellRange {
  int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
  bool finite = true;
  int64_t count() const { return int64_t(x1 - x0 + 1) * int64_t(z1 - z0 + 1); }
};

// The cell of a coordinate: floor(v / cell), or not finite beyond 1e8 cells (or NaN). In double,
// where v / cell is exact for the power-of-two cell size, and floored by hand (a library call
// otherwise, where the build may not use the processor's rounding instruction).
bool CellOf(float v, float cell, int& out) {
  const double c = static_cast<double>(v) / cell;
  if (!(c >= -1e8 && c <= 1e8)) {
    out = 0;
    return false;
  }
  int i = static_cast<int>(c);
  if (static_cast<double>(i) > c) --i;
  out = i;
  return true;
}

CellRange CellsOf(const Aabb& b, float cell) {
  CellRange r;
  r.finite = CellOf(b.min.x, cell, r.x0) & CellOf(b.min.z, cell, r.z0) & CellOf(b.max.x, cell, r.x1) &
             CellOf(b.max.z, cell, r.z1);
  return r;
}

// Slab test of a ray (unit direction) against a box, within maxDistance.
bool RayMeetsAabb(const glm::vec3& o, const glm::vec3& d, float maxDistance, const Aabb& b) {
  float t0 = 0.0f, t1 = maxDistance;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-12f) {
      if (o[i] < b.min[i] || o[i] > b.max[i]) return false;
      continue;
    }
    float inv = 1.0f / d[i];
    float ta = (b.min[i] - o[i]) * inv, tb = (b.max[i] - o[i]) * inv;
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Ray, hit, facade
// ---------------------------------------------------------------------------------------------

glm::vec3 Ray::GetPoint(float distance) const {
  float len = glm::length(direction);
  return len > 0 ? origin + direction * (distance / len) : origin;
}

Transform& RaycastHit::transform() const { return collider->transform(); }

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, bool hitTriggers) {
  std::vector<RaycastHit> out;
  Engine::Get().physics().RaycastAll(ray, maxDistance, hitTriggers, out);
  return out;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, bool hitTriggers) {
  std::vector<RaycastHit> all = RaycastAll(ray, maxDistance, hitTriggers);
  if (all.empty()) return false;
  hit = all.front();
  return true;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, bool hitTriggers) {
  RaycastHit hit;
  return Raycast(ray, hit, maxDistance, hitTriggers);
}

// ---------------------------------------------------------------------------------------------
// Registration
// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {
  triggerGrid_.buckets.resize(kBucketCount);
  solidGrid_.buckets.resize(kBucketCount);
  // Room in every cell for a few colliders: the zones filed at the first step and a mover
  // walking into a cell then take nothing from the heap.
  for (Grid* g : {&triggerGrid_, &solidGrid_})
    for (std::vector<Collider*>& b : g->buckets) b.reserve(kBucketRoom);
  pairs_.reserve(64);
  next_.reserve(64);
  dispatch_.reserve(64);
  solidCandidates_.reserve(64);
  solidScratch_.reserve(32);
}

PhysicsWorld::~PhysicsWorld() {
  for (auto& list : lists_)
    for (Collider* c : list) c->world_ = nullptr;
}

size_t PhysicsWorld::colliderCount() const {
  return lists_[kStaticTriggers].size() + lists_[kDynamics].size() + lists_[kSolids].size();
}

void PhysicsWorld::Register(Collider* c) {
  c->world_ = this;
  c->serial_ = nextSerial_++;
  c->dynamic_ = HasBody(c->gameObject());
  c->cacheValid_ = false;
  AddToList(c, c->dynamic_ ? kDynamics : c->isTrigger_ ? kStaticTriggers : kSolids);
  // A controller is a body: the colliders already on its object start moving with it.
  if (c->isController_) RefreshBodies(c->gameObject());
}

void PhysicsWorld::Unregister(Collider* c) {
  if (c->world_ != this) return;
  RemoveFromList(c);
  pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(), [c](const Pair& p) { return p.a == c || p.b == c; }),
               pairs_.end());
  c->world_ = nullptr;
}

void PhysicsWorld::Recategorize(Collider* c) {
  int want = c->dynamic_ ? kDynamics : c->isTrigger_ ? kStaticTriggers : kSolids;
  if (want == c->list_) {
    CountDynamicSolid(c);  // a dynamic collider may have turned trigger or back
    return;
  }
  RemoveFromList(c);
  AddToList(c, want);
}

void PhysicsWorld::CountDynamicSolid(Collider* c) {
  const bool counts = c->list_ == kDynamics && !c->isTrigger_ && !c->isController_;
  if (counts == c->countedSolid_) return;
  c->countedSolid_ = counts;
  dynamicSolids_ = counts ? dynamicSolids_ + 1 : dynamicSolids_ - 1;
}

void PhysicsWorld::RefreshBodies(GameObject& go) {
  const bool body = HasBody(go);
  for (auto& up : go.components())
    if (auto* c = ComponentAs<Collider>(up.get()); c && c->world_ == this) {
      c->dynamic_ = body;
      Recategorize(c);
    }
}

void PhysicsWorld::AddToList(Collider* c, int list) {
  c->list_ = list;
  c->listIndex_ = lists_[list].size();
  lists_[list].push_back(c);
  CountDynamicSolid(c);
  // A static trigger enters its grid at the next step, a solid at the next query.
  c->moved_ = true;
  // A mover's list of the triggers near it, with room for a crowd now rather than in play.
  if (list == kDynamics && c->near_.capacity() < kNearRoom) c->near_.reserve(kNearRoom);
  if (IsStaticList(list)) {
    Transform& t = c->transform();
    ++t.staticColliders_;
    t.AddStaticCollidersAbove(1);
    (list == kSolids ? pendingSolids_ : pendingTriggers_).push_back(c);
  }
}

void PhysicsWorld::RemoveFromList(Collider* c) {
  if (c->list_ < 0) return;
  if (c->inGrid_) GridRemove(GridOf(c), c);
  if (IsStaticList(c->list_)) {
    Transform& t = c->transform();
    --t.staticColliders_;
    t.AddStaticCollidersAbove(-1);
    std::erase(c->list_ == kSolids ? pendingSolids_ : pendingTriggers_, c);
  }
  auto& v = lists_[c->list_];
  Collider* last = v.back();
  v[c->listIndex_] = last;
  last->listIndex_ = c->listIndex_;
  v.pop_back();
  c->list_ = -1;
  CountDynamicSolid(c);
}

void PhysicsWorld::OnColliderDestroyed(Collider* c) {
  // The destroyed collider is still whole here (its destroy hook runs before anything is
  // freed), so the objects that remain can be told it left.
  std::vector<Pair> ended;
  for (const Pair& p : pairs_)
    if (p.a == c || p.b == c) ended.push_back(p);
  if (ended.empty()) return;
  pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(), [c](const Pair& p) { return p.a == c || p.b == c; }),
               pairs_.end());
  for (const Pair& p : ended) {
    Collider* other = p.a == c ? p.b : p.a;
    Handle ho = p.a == c ? p.hb : p.ha;
    if (!HandleTable::Alive(ho) || !HandleTable::Alive(c->handle())) continue;
    Deliver(*other, *c, false);
    // When only the collider goes, the rest of its object hears of it too.
    if (HandleTable::Alive(ho) && HandleTable::Alive(c->handle())) Deliver(*c, *other, false);
  }
}

// ---------------------------------------------------------------------------------------------
// Grid of static triggers
// ---------------------------------------------------------------------------------------------

PhysicsWorld::Grid& PhysicsWorld::GridOf(const Collider* c) {
  return c->list_ == kSolids ? solidGrid_ : triggerGrid_;
}

size_t PhysicsWorld::Bucket(int x, int z) {
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u;
  return h & (kBucketCount - 1);
}

void PhysicsWorld::GridInsert(Grid& g, Collider* c) {
  ++gridVersion_;
  CellRange r = CellsOf(c->shape_.bounds, kCellSize);
  c->inGrid_ = true;
  if (!r.finite || r.count() > kMaxCellsPerCollider) {
    c->inLargeList_ = true;
    g.large.push_back(c);
    return;
  }
  c->inLargeList_ = false;
  c->cellX0_ = r.x0;
  c->cellZ0_ = r.z0;
  c->cellX1_ = r.x1;
  c->cellZ1_ = r.z1;
  for (int x = r.x0; x <= r.x1; ++x)
    for (int z = r.z0; z <= r.z1; ++z) g.buckets[Bucket(x, z)].push_back(c);
}

void PhysicsWorld::GridRemove(Grid& g, Collider* c) {
  auto removeOne = [c](std::vector<Collider*>& v) {
    auto it = std::find(v.begin(), v.end(), c);
    if (it == v.end()) return;
    *it = v.back();
    v.pop_back();
  };
  ++gridVersion_;
  if (c->inLargeList_) {
    removeOne(g.large);
  } else {
    for (int x = c->cellX0_; x <= c->cellX1_; ++x)
      for (int z = c->cellZ0_; z <= c->cellZ1_; ++z) removeOne(g.buckets[Bucket(x, z)]);
  }
  c->inGrid_ = false;
  c->inLargeList_ = false;
}

void PhysicsWorld::GridUpdate(Grid& g, Collider* c) {
  c->moved_ = false;
  if (c->inGrid_) {
    CellRange r = CellsOf(c->shape_.bounds, kCellSize);
    bool large = !r.finite || r.count() > kMaxCellsPerCollider;
    if (large && c->inLargeList_) return;
    if (!large && !c->inLargeList_ && r.x0 == c->cellX0_ && r.z0 == c->cellZ0_ && r.x1 == c->cellX1_ &&
        r.z1 == c->cellZ1_)
      return;
    GridRemove(g, c);
  }
  GridInsert(g, c);
}

void PhysicsWorld::GridQuery(Grid& g, const Aabb& box, const std::vector<Collider*>& all,
                             std::vector<Collider*>& out) {
  const uint64_t stamp = ++queryStamp_;
  CellRange r = CellsOf(box, kCellSize);
  if (!r.finite || r.count() > 4 * kMaxCellsPerCollider) {
    for (Collider* c : all)
      if (c->inGrid_) out.push_back(c);
    return;
  }
  for (int x = r.x0; x <= r.x1; ++x)
    for (int z = r.z0; z <= r.z1; ++z)
      for (Collider* c : g.buckets[Bucket(x, z)])
        if (c->queryStamp_ != stamp) {
          c->queryStamp_ = stamp;
          out.push_back(c);
        }
  for (Collider* c : g.large)
    if (c->queryStamp_ != stamp) {
      c->queryStamp_ = stamp;
      out.push_back(c);
    }
}

// ---------------------------------------------------------------------------------------------
// The step
// ---------------------------------------------------------------------------------------------

const std::vector<Collider*>& PhysicsWorld::TriggersNear(Collider* d) {
  const Aabb& b = d->shape_.bounds;
  // v / cell is exact in double, so v is in the cell whose low edge is e exactly when
  // e <= v < e + cell; NaN is in none.
  auto inCell = [](float v, double edge) { return edge <= v && static_cast<double>(v) < edge + kCellSize; };
  if (d->nearVersion_ == gridVersion_ && inCell(b.min.x, d->nearEdge_[0]) && inCell(b.min.z, d->nearEdge_[1]) &&
      inCell(b.max.x, d->nearEdge_[2]) && inCell(b.max.z, d->nearEdge_[3]))
    return d->near_;
  d->near_.clear();
  GridQuery(triggerGrid_, b, lists_[kStaticTriggers], d->near_);
  // A query over everything (far-reaching bounds) is not kept: its cells say nothing.
  const CellRange r = CellsOf(b, kCellSize);
  const bool keep = r.finite && r.count() <= 4 * kMaxCellsPerCollider;
  d->nearVersion_ = keep ? gridVersion_ : 0;
  d->nearEdge_[0] = double(r.x0) * kCellSize;
  d->nearEdge_[1] = double(r.z0) * kCellSize;
  d->nearEdge_[2] = double(r.x1) * kCellSize;
  d->nearEdge_[3] = double(r.z1) * kCellSize;
  return d->near_;
}

bool PhysicsWorld::Participates(const Collider* c) {
  return c->world_ && c->enabled_ && !c->pendingDestroy_ && c->gameObject_->activeInHierarchy() &&
         !c->gameObject_->pendingDestroy();
}

void PhysicsWorld::TestPair(Collider* x, Collider* y) {
  if (!x->shape_.bounds.Overlaps(y->shape_.bounds)) return;  // most candidates end here
  if (&x->gameObject() == &y->gameObject()) return;
  if (!((x->isTrigger_ && y->dynamic_) || (y->isTrigger_ && x->dynamic_))) return;
  if (!geom::Overlap(x->shape_, y->shape_)) return;
  Collider* a = x;
  Collider* b = y;
  if (x->isTrigger_ && y->isTrigger_) {
    if (y->serial_ < x->serial_) std::swap(a, b);
  } else if (!x->isTrigger_) {
    std::swap(a, b);
  }
  next_.push_back({a, b, a->handle(), b->handle(), a->serial_, b->serial_});
}

void PhysicsWorld::OnStaticMoved(Transform& t) { movedStatics_.push_back({&t, t.gameObject().handle()}); }

void PhysicsWorld::ApplyStaticMoves() {
  if (movedStatics_.empty()) return;
  movedScratch_.swap(movedStatics_);
  for (const MovedTransform& m : movedScratch_) {
    if (!HandleTable::Alive(m.owner)) continue;
    walkStack_.assign(1, m.t);
    while (!walkStack_.empty()) {
      Transform* t = walkStack_.back();
      walkStack_.pop_back();
      if (t->staticColliders_ == 0) continue;
      for (auto& up : t->gameObject().components())
        if (auto* c = ComponentAs<Collider>(up.get()); c && c->world_ == this && IsStaticList(c->list_)) {
          c->Refresh();
          if (c->moved_ || !c->inGrid_) GridUpdate(GridOf(c), c);
        }
      for (Transform* child : t->children_) walkStack_.push_back(child);
    }
  }
  movedScratch_.clear();
}

void PhysicsWorld::Step() {
  ++steps_;
  // Triggers new since the last step go into the grid; moved ones are re-filed where they are.
  if (!pendingTriggers_.empty()) {
    for (Collider* c : pendingTriggers_) {
      c->Refresh();
      GridUpdate(triggerGrid_, c);
    }
    pendingTriggers_.clear();
  }
  if (!movedStatics_.empty()) ApplyStaticMoves();
  auto& dyn = lists_[kDynamics];
  for (Collider* c : dyn)
    if (Participates(c)) c->Refresh();

  next_.clear();
  for (size_t i = 0; i < dyn.size(); ++i) {
    Collider* d = dyn[i];
    if (!Participates(d)) continue;
    for (Collider* t : TriggersNear(d)) {
      if (!Participates(t)) continue;
      t->Refresh();
      if (t->moved_) GridUpdate(triggerGrid_, t);  // seen where it was listed: list it where it is
      if (t->shape_.bounds.Overlaps(d->shape_.bounds)) TestPair(t, d);  // most candidates end here
    }
    // Two moving solids make no trigger contact: only pairs with a trigger are tested.
    for (size_t j = i + 1; j < dyn.size(); ++j)
      if ((d->isTrigger_ || dyn[j]->isTrigger_) && Participates(dyn[j])) TestPair(d, dyn[j]);
  }
  std::sort(next_.begin(), next_.end());

  // Pairs of the last step that are not found now have ended.
  dispatch_.clear();
  for (size_t i = 0, j = 0; i < pairs_.size();) {
    if (j >= next_.size() || pairs_[i] < next_[j]) {
      dispatch_.push_back(pairs_[i++]);
    } else if (next_[j] < pairs_[i]) {
      ++j;
    } else {
      ++i;
      ++j;
    }
  }
  pairs_.swap(next_);

  for (const Pair& p : dispatch_) DispatchExit(p);
  dispatch_.assign(pairs_.begin(), pairs_.end());
  for (const Pair& p : dispatch_) DispatchStay(p);
}

void PhysicsWorld::DispatchExit(const Pair& p) {
  // Both must still exist to be named to each other; a destroyed side was handled when it went.
  if (!HandleTable::Alive(p.ha) || !HandleTable::Alive(p.hb)) return;
  Deliver(*p.a, *p.b, false);
  if (HandleTable::Alive(p.ha) && HandleTable::Alive(p.hb)) Deliver(*p.b, *p.a, false);
}

void PhysicsWorld::DispatchStay(const Pair& p) {
  if (!HandleTable::Alive(p.ha) || !HandleTable::Alive(p.hb)) return;
  Deliver(*p.a, *p.b, true);
  if (HandleTable::Alive(p.ha) && HandleTable::Alive(p.hb)) Deliver(*p.b, *p.a, true);
}

// ---------------------------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------------------------

void PhysicsWorld::GatherSolids(const Aabb& box, const GameObject* self, std::vector<Collider*>& out) {
  out.clear();
  // Nothing anywhere that could block: no grid to ask and no body to check. Static moves wait
  // for the next step, which files them before anything looks at the trigger grid.
  if (lists_[kSolids].empty() && dynamicSolids_ == 0) return;
  // New solids enter the grid where they stand, active or not, so that one switched on later
  // is found at once.
  for (Collider* c : pendingSolids_) {
    c->Refresh();
    GridUpdate(solidGrid_, c);
  }
  pendingSolids_.clear();
  ApplyStaticMoves();
  auto& solids = lists_[kSolids];
  solidCandidates_.clear();
  GridQuery(solidGrid_, box, solids, solidCandidates_);
  for (Collider* c : solidCandidates_) {
    if (&c->gameObject() == self || !c->participating()) continue;
    c->Refresh();
    if (c->moved_) GridUpdate(solidGrid_, c);  // seen where it was listed: list it where it is
    if (c->shape_.bounds.Overlaps(box)) out.push_back(c);
  }
  // Solid colliders on bodies move all the time: always checked.
  for (Collider* c : lists_[kDynamics]) {
    if (c->isTrigger_ || c->isController_ || &c->gameObject() == self || !c->participating()) continue;
    c->Refresh();
    if (c->shape_.bounds.Overlaps(box)) out.push_back(c);
  }
  // The push-out order must not depend on the grid's history.
  std::sort(out.begin(), out.end(), [](const Collider* x, const Collider* y) { return x->serial_ < y->serial_; });
}

void PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, bool hitTriggers, std::vector<RaycastHit>& out) {
  out.clear();
  float len = glm::length(ray.direction);
  if (!(len > 0) || !std::isfinite(len) || !(maxDistance >= 0)) return;
  const glm::vec3 d = ray.direction / len;
  for (auto& list : lists_)
    for (Collider* c : list) {
      if (!c->participating() || (!hitTriggers && c->isTrigger_)) continue;
      c->Refresh();
      if (!RayMeetsAabb(ray.origin, d, maxDistance, c->shape_.bounds)) continue;
      float t;
      glm::vec3 n;
      if (geom::RayHit(ray.origin, d, maxDistance, c->shape_, t, n))
        out.push_back({c, ray.origin + d * t, n, t});
    }
  // Equal distances keep a fixed order: by registration.
  std::sort(out.begin(), out.end(), [](const RaycastHit& x, const RaycastHit& y) {
    return x.distance != y.distance ? x.distance < y.distance : x.collider->serial_ < y.collider->serial_;
  });
}

}  // namespace eng
