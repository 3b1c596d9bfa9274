#pragma once
// Colliders: box, sphere and capsule shapes on scene objects, solid or trigger volumes, plus the
// Rigidbody marker that makes an object's colliders dynamic.
//
// A collider joins the current engine's PhysicsWorld when it wakes and leaves it when destroyed;
// while its object is inactive or the collider is disabled it takes part in nothing. Its world
// form (centre, axes, extents, bounds) is derived from the transform chain and the shape fields
// and cached: the cache is checked against the chain's change stamp (Transform::worldStamp) and
// a copy of the fields, so resting colliders cost almost nothing.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <vector>

#include "engine/component.h"

namespace eng {

class PhysicsWorld;
class Transform;

struct Aabb {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  bool Overlaps(const Aabb& o) const {
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
           min.z <= o.max.z && max.z >= o.min.z;
  }
};

enum class ColliderShape : uint8_t { Box, Sphere, Capsule };

// A collider in world space. Boxes use center/axes/half; spheres center/radius; capsules the
// segment a-b and radius (a sphere is a capsule with a == b).
struct WorldShape {
  ColliderShape kind = ColliderShape::Box;
  glm::vec3 center{0.0f};
  glm::mat3 axes{1.0f};  // columns: the box's unit x, y, z axes
  glm::vec3 half{0.0f};
  glm::vec3 a{0.0f}, b{0.0f};
  float radius = 0.0f;
  Aabb bounds;
};

class Collider : public Component {
 public:
  ~Collider() override;

  // Offset of the shape's centre from the object's origin, in local coordinates.
  glm::vec3 center{0.0f};

  bool isTrigger() const { return isTrigger_; }
  void set_isTrigger(bool t);

  ColliderShape shapeKind() const { return kind_; }
  // On an object with a CharacterController or a Rigidbody: such colliders move, and only they
  // start trigger contacts.
  bool isDynamic() const { return dynamic_; }
  // Registered with a physics world, its object active and the collider enabled.
  bool participating() const;

  // The shape and its bounds in world space, brought up to date with the transform.
  const WorldShape& worldShape();
  Aabb bounds() { return worldShape().bounds; }

  void Awake() override;
  void OnDestroy() override;

 protected:
  explicit Collider(ColliderShape kind) : kind_(kind) {}

  // The shape fields, compared with the cached copy to tell whether the world form is stale.
  struct Params {
    glm::vec3 center{0.0f};
    glm::vec3 size{0.0f};
    float radius = 0.0f;
    float height = 0.0f;
    int direction = 1;
    bool operator==(const Params&) const = default;
  };
  static_assert(sizeof(Params) == 9 * sizeof(float), "Params is compared as stored: no padding");
  // Read straight from the shape's own fields (the shapes are a closed set, see ColliderShape).
  Params params() const;
  // Builds the world form from the object's local-to-world matrix and the fields (a character
  // controller builds its own upright capsule instead).
  void BuildWorldShape(const glm::mat4& localToWorld, const Params& p, WorldShape& out) const;

 private:
  friend class PhysicsWorld;
  friend class CharacterController;

  // Updates the cached world form when the transform chain or the fields changed; true if so.
  bool Refresh();
  bool Rebuild(uint64_t stamp, const Params& p);
  // The shape fields hold what the cache was built from (params() == cachedParams_, bit for bit).
  bool FieldsAsCached() const;

  ColliderShape kind_;
  bool isTrigger_ = false;
  bool dynamic_ = false;
  bool cacheValid_ = false;
  bool moved_ = false;     // rebuilt since the world last placed it in the grid
  bool isController_ = false;
  bool countedSolid_ = false;  // counted by the world as a dynamic solid
  uint64_t cachedStamp_ = 0;  // the chain's world stamp the cache was built at
  Params cachedParams_;
  WorldShape shape_;

  // Bookkeeping of the world this collider is registered with.
  PhysicsWorld* world_ = nullptr;
  uint64_t serial_ = 0;  // registration order, for a deterministic event order
  int list_ = -1;        // which of the world's lists holds it
  size_t listIndex_ = 0;
  uint64_t queryStamp_ = 0;
  // A dynamic collider's static triggers near it, as the grid gave them for the cells it last
  // covered (inclusive ranges) while the grid stood at gridVersion (0: none kept).
  std::vector<Collider*> near_;
  uint64_t nearVersion_ = 0;
  // The low edges of the cells its bounds' corners were in (min x, min z, max x, max z): a corner
  // still in its cell leaves the range as it was, without working the cells out again.
  double nearEdge_[4] = {0, 0, 0, 0};
  // Grid cells covered (static triggers only); inclusive ranges.
  bool inGrid_ = false;
  bool inLargeList_ = false;
  int cellX0_ = 0, cellZ0_ = 0, cellX1_ = -1, cellZ1_ = -1;
};

// ------------------------------------------------------------------------------------------
// BoxCollider
// ------------------------------------------------------------------------------------------

class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider(ColliderShape::Box) {}
  glm::vec3 size{1.0f};  // full extents, local units

};

// ------------------------------------------------------------------------------------------
// SphereCollider
// ------------------------------------------------------------------------------------------

class SphereCollider : public Collider {
 public:
  SphereCollider() : Collider(ColliderShape::Sphere) {}
  float radius = 0.5f;  // scaled by the largest axis of the object's scale

};

// ------------------------------------------------------------------------------------------
// CapsuleCollider
// ------------------------------------------------------------------------------------------

class CapsuleCollider : public Collider {
 public:
  CapsuleCollider() : Collider(ColliderShape::Capsule) {}
  float radius = 0.5f;
  float height = 2.0f;  // end to end, caps included
  int direction = 1;    // the local axis it lies along: 0 = x, 1 = y, 2 = z

};

// ------------------------------------------------------------------------------------------
// Rigidbody
// ------------------------------------------------------------------------------------------

// Marks its object's colliders as dynamic (moving): they start trigger contacts with trigger
// volumes. Nothing is simulated: no gravity, no forces; game code moves the object.
class Rigidbody : public Component {
 public:
  bool isKinematic = true;

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace eng
