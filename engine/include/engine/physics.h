#pragma once
// Physics: trigger contacts between colliders, ray casts, and the queries the character
// controller moves by. Nothing is simulated; objects move because game code moves them.
//
// Trigger contacts. A pair is a trigger volume and a dynamic collider (one on an object with a
// CharacterController or Rigidbody), or two triggers of which one is dynamic; colliders of one
// object never pair. Each physics step finds the overlapping pairs and then calls, in a fixed
// order (by the trigger's registration, then the other's), OnTriggerExit for pairs that ended
// since the last step (they parted, or one side was deactivated or disabled) and OnTriggerStay
// for every pair that overlaps now, on every component of both objects that overrides the hook.
// A collider that is destroyed ends its pairs at once: the objects that remain get the exit.
//
// Static triggers sit in a uniform grid on the ground plane, so a step costs about the number
// of dynamic colliders times the triggers near each, however many colliders the scene holds.
// Static solids (neither trigger nor on a body) sit in a second grid, which the character
// controller asks for what lies along its way. A static collider enters its grid where it
// stands, active or not, at the next step (triggers) or query (solids) after it registers.
//
// Moving a static collider costs one re-filing, and is seen at once: its transform (or one above
// it) tells the world when it changes (see the change stamps in transform.h), and the next step
// or query re-files the static colliders on and below it before anything is tested. Shape fields
// (centre, size, radius) changed after registration are seen wherever a dynamic collider or a
// query meets the collider's listed cells; a static collider that grows from afar is seen when
// it, or a transform above it, next moves. Colliders whose chain did not change cost nothing.
// Solids that move all the time belong on a Rigidbody: the controller checks those at every
// move. Ray casts check every collider. Steady-state steps reuse their buffers and do not
// allocate. A world without solids (static or on bodies) answers the controller at once.
#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/ref.h"

namespace eng {

class Engine;
class Collider;
class CharacterController;
class GameObject;
class Transform;
struct Aabb;

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  // need not be of unit length
  glm::vec3 GetPoint(float distance) const;
};

struct RaycastHit {
  Collider* collider = nullptr;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  Transform& transform() const;
};

// Queries on the current engine's physics world.
class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // The ground plane the character controller stands on wherever there is nothing else.
  static constexpr float kGroundHeight = 0.0f;

  // Every collider the ray meets within maxDistance, nearest first. A ray that starts inside a
  // collider does not hit it.
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                            bool hitTriggers = true);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      bool hitTriggers = true);
  static bool Raycast(const Ray& ray, float maxDistance = kInfinity, bool hitTriggers = true);
};

class PhysicsWorld {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Finds the overlapping trigger pairs and dispatches trigger stay / exit hooks.
  void Step();
  // Called by a transform carrying static colliders (on it or below) when it changes.
  void OnStaticMoved(Transform& t);

  void RaycastAll(const Ray& ray, float maxDistance, bool hitTriggers, std::vector<RaycastHit>& out);

  // For tests and benchmarks.
  size_t colliderCount() const;
  size_t contactCount() const { return pairs_.size(); }
  uint64_t stepCount() const { return steps_; }

 private:
  friend class Collider;
  friend class CharacterController;
  friend class Rigidbody;

  enum List : int { kStaticTriggers = 0, kDynamics = 1, kSolids = 2, kListCount = 3 };

  struct Pair {
    Collider* a = nullptr;  // the trigger (the earlier registered one when both are)
    Collider* b = nullptr;
    Handle ha{}, hb{};
    uint64_t sa = 0, sb = 0;  // serials: the sort key
    bool operator<(const Pair& o) const { return sa != o.sa ? sa < o.sa : sb < o.sb; }
  };

  void Register(Collider* c);
  void Unregister(Collider* c);
  // Puts the collider on the list its trigger flag and body say.
  void Recategorize(Collider* c);
  void RefreshBodies(GameObject& go);
  // Ends every pair of a collider that is being destroyed.
  void OnColliderDestroyed(Collider* c);

  void AddToList(Collider* c, int list);
  void RemoveFromList(Collider* c);
  // Keeps dynamicSolids_: colliders on bodies that block a character controller.
  void CountDynamicSolid(Collider* c);

  // A uniform grid over the ground plane (x, z); far-reaching colliders are kept apart.
  struct Grid {
    std::vector<std::vector<Collider*>> buckets;
    std::vector<Collider*> large;
  };
  Grid& GridOf(const Collider* c);
  void GridInsert(Grid& g, Collider* c);
  void GridRemove(Grid& g, Collider* c);
  void GridUpdate(Grid& g, Collider* c);
  static size_t Bucket(int x, int z);
  // Appends the colliders whose cells meet `box`; `all` is scanned instead when `box` is huge.
  void GridQuery(Grid& g, const Aabb& box, const std::vector<Collider*>& all, std::vector<Collider*>& out);
  // The static triggers whose cells meet the dynamic collider's bounds, in the grid's order:
  // kept with the collider while it covers the same cells and the grid is unchanged.
  const std::vector<Collider*>& TriggersNear(Collider* d);
  void TestPair(Collider* x, Collider* y);

  // The solid colliders whose bounds meet `box` (static ones and those on bodies, controllers
  // aside), brought up to date, in registration order; skips `self`'s object.
  void GatherSolids(const Aabb& box, const GameObject* self, std::vector<Collider*>& out);
  // Re-files the static colliders on and below every transform that told of a change.
  void ApplyStaticMoves();
  static bool IsStaticList(int list) { return list == kStaticTriggers || list == kSolids; }
  // Collider::participating, inline for the step's loops.
  static bool Participates(const Collider* c);

  void DispatchExit(const Pair& p);
  void DispatchStay(const Pair& p);

  Engine& engine_;
  uint64_t nextSerial_ = 1;
  uint64_t queryStamp_ = 0;
  uint64_t steps_ = 0;
  std::vector<Collider*> lists_[kListCount];
  size_t dynamicSolids_ = 0;

  static constexpr float kCellSize = 4.0f;
  static constexpr size_t kBucketCount = 1024;  // a power of two
  static constexpr size_t kBucketRoom = 8;
  static constexpr size_t kNearRoom = 32;
  static constexpr int kMaxCellsPerCollider = 64;
  Grid triggerGrid_, solidGrid_;
  uint64_t gridVersion_ = 1;  // changes whenever a grid files or drops a collider
  // Registered, not yet in their grid.
  std::vector<Collider*> pendingTriggers_, pendingSolids_;
  struct MovedTransform {
    Transform* t;
    Handle owner;  // the transform's object: it may be destroyed before the next step
  };
  std::vector<MovedTransform> movedStatics_, movedScratch_;
  std::vector<Transform*> walkStack_;

  std::vector<Pair> pairs_;     // overlapping at the last step, sorted
  std::vector<Pair> next_;      // being found this step
  std::vector<Pair> dispatch_;  // what a dispatch walks over, so hooks cannot disturb it
  std::vector<Collider*> solidCandidates_;
  std::vector<Collider*> solidScratch_;  // the character controller's candidates
};

}  // namespace eng
