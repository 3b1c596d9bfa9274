/*
 * Keeps each collider's world-space shape in step with its transform and fields, and ties
 * colliders and rigidbodies to the physics world. Awake registers a collider and OnDestroy takes
 * it out. The shape is cached: worldShape calls Refresh, which compares the transform's stamp and
 * the fields with those of the last build and calls Rebuild only on a difference. Fields can
 * therefore be written directly, without a setter to mark the cache stale.
 */
#include "engine/collider.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/character_controller.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/transform.h"
#include "physics_geometry.h"

namespace eng {

Collider::~Collider() {
  // Normally gone already (OnDestroy); this covers a collider freed without its destroy hook.
  if (world_) world_->Unregister(this);
}

void Collider::Awake() {
  if (!world_) Engine::Get().physics().Register(this);
}

void Collider::OnDestroy() {
  if (!world_) return;
  // Kept in a local because world_ may be cleared by the calls below, while w is still needed for
  // RefreshBodies.
  PhysicsWorld* w = world_;
  w->OnColliderDestroyed(this);
  if (world_) w->Unregister(this);
  // Without its controller the object's other colliders are static again.
  if (isController_) w->RefreshBodies(gameObject());
}

void Collider::set_isTrigger(bool t) {
  if (isTrigger_ == t || isController_) return;  // a character controller is always solid
  isTrigger_ = t;
  if (world_) world_->Recategorize(this);
}

bool Collider::participating() const {
  return world_ && isActiveAndEnabled() && !gameObject().pendingDestroy();
}

const WorldShape& Collider::worldShape() {
  Refresh();
  return shape_;
}

Collider::Params Collider::params() const {
  switch (kind_) {
    case ColliderShape::Box:
      return {center, static_cast<const BoxCollider*>(this)->size, 0.0f, 0.0f, 1};
    case ColliderShape::Sphere:
      return {center, glm::vec3(0.0f), static_cast<const SphereCollider*>(this)->radius, 0.0f, 1};
    case ColliderShape::Capsule:
      break;
  }
  // A controller also has the Capsule kind but is not a CapsuleCollider, so it must be told apart
  // before the cast below. Its direction is fixed at 1, the y axis.
  if (isController_) {
    const auto* cc = static_cast<const CharacterController*>(this);
    return {center, glm::vec3(0.0f), cc->radius, cc->height, 1};
  }
  const auto* capsule = static_cast<const CapsuleCollider*>(this);
  return {center, glm::vec3(0.0f), capsule->radius, capsule->height, capsule->direction};
}

namespace {
// The fields compared as stored: a field set to what it held is no change, and the compare is a
// few wide loads instead of float compares.
bool SameBits(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }
}  // namespace

bool Collider::FieldsAsCached() const {
  const Params p = params();
  return SameBits(&p, &cachedParams_, sizeof p);
}

// Returns true when the shape was rebuilt, false when the cached one still holds.
bool Collider::Refresh() {
  const uint64_t stamp = gameObject().transform().worldStamp();
  if (cacheValid_ && stamp == cachedStamp_) {
    // Zones and walls are boxes: their two fields are compared where they lie.
    if (kind_ == ColliderShape::Box ? SameBits(&center, &cachedParams_.center, sizeof center) &&
                                          SameBits(&static_cast<const BoxCollider*>(this)->size,
                                                   &cachedParams_.size, sizeof cachedParams_.size)
                                    : FieldsAsCached())
      return false;
  }
  return Rebuild(stamp, params());
}

bool Collider::Rebuild(uint64_t stamp, const Params& p) {
  cachedStamp_ = stamp;
  cachedParams_ = p;
  const Transform& t = gameObject().transform();
  if (isController_) {
    // BuildCapsule fills in the bounds as well, so only the other branch computes them.
    static_cast<CharacterController*>(this)->BuildCapsule(t, p);
  } else {
    BuildWorldShape(t.WorldMatrix(), p, shape_);
    shape_.bounds = geom::BoundsOf(shape_);
  }
  cacheValid_ = true;
  moved_ = true;
  return true;
}

void Collider::BuildWorldShape(const glm::mat4& m, const Params& p, WorldShape& out) const {
  out.kind = kind_;
  out.center = glm::vec3(m * glm::vec4(p.center, 1.0f));
  glm::vec3 scale;
  for (int i = 0; i < 3; ++i) {
    glm::vec3 col(m[i]);
    scale[i] = glm::length(col);
    // The column's length is the scale on that axis. A column scaled to nothing has no direction,
    // so the plain unit axis stands in and the division by zero is avoided.
    out.axes[i] = scale[i] > 1e-12f ? col / scale[i] : glm::vec3(i == 0, i == 1, i == 2);
  }
  switch (kind_) {
    case ColliderShape::Box:
      // A size of 2 under a scale of 3 gives a half extent of 3; the abs lets a negative size act
      // like a positive one.
      out.half = glm::abs(p.size) * 0.5f * scale;
      out.radius = 0.0f;
      out.a = out.b = out.center;
      break;
    case ColliderShape::Sphere:
      // A sphere stays round under uneven scale, taking the largest: radius 0.5 with scale (1, 2,
      // 3) gives 1.5.
      out.radius = std::abs(p.radius) * std::max({scale.x, scale.y, scale.z});
      out.a = out.b = out.center;
      out.half = glm::vec3(out.radius);
      break;
    case ColliderShape::Capsule: {
      int d = std::clamp(p.direction, 0, 2);
      // The two axes across the capsule: for d = 1 they are 2 and 0.
      int o1 = (d + 1) % 3, o2 = (d + 2) % 3;
      out.radius = std::abs(p.radius) * std::max(scale[o1], scale[o2]);
      // Height includes both round caps: height 2 and radius 0.5 at scale 1 leave 1 - 0.5 = 0.5 on
      // each side of the centre. A height below twice the radius clamps to 0, and the capsule
      // becomes a sphere.
      float halfSeg = std::max(0.0f, std::abs(p.height) * scale[d] * 0.5f - out.radius);
      out.a = out.center - out.axes[d] * halfSeg;
      out.b = out.center + out.axes[d] * halfSeg;
      out.half = glm::vec3(out.radius);
      break;
    }
  }
}

// ------------------------------------------------------------------------------------------
// Rigidbody
// ------------------------------------------------------------------------------------------

void Rigidbody::Awake() { Engine::Get().physics().RefreshBodies(gameObject()); }

void Rigidbody::OnDestroy() {
  // Engine::Get asserts that an engine exists, so that is checked first.
  if (Engine::Exists()) Engine::Get().physics().RefreshBodies(gameObject());
}

}  // namespace eng
