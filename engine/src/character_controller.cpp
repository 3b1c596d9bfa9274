// Moving a character: the horizontal part of a motion is cut into steps of at most half the
// radius, each followed by pushing the capsule out of whatever it entered. Because a step is
// shorter than the radius, the capsule's core never crosses a surface, so the push always
// points back the way it came (no tunnelling) and its tangential part survives (sliding). The
// vertical part then jumps over empty space straight to the nearest bounds below (or above)
// and steps through the rest, stopping on the first surface it lands on or on the ground plane.
#include "engine/character_controller.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/transform.h"
#include "physics_geometry.h"

namespace eng {

namespace {

constexpr float kGround = Physics::kGroundHeight;
constexpr float kSkin = 1e-4f;          // left between the capsule and what it was pushed out of
constexpr float kContactEps = 1e-6f;    // shallower overlaps are rounding, not contact
constexpr int kMaxSubsteps = 4096;      // beyond this a huge motion takes longer steps

CollisionFlags Classify(const glm::vec3& n) {
  if (n.y > 0.5f) return CollisionFlags::Below;
  if (n.y < -0.5f) return CollisionFlags::Above;
  return CollisionFlags::Sides;
}

bool OverlapsXZ(const Aabb& a, const Aabb& b) {
  return a.min.x <= b.max.x && a.max.x >= b.min.x && a.min.z <= b.max.z && a.max.z >= b.min.z;
}

bool Contains(const Aabb& outer, const Aabb& inner) {
  return outer.min.x <= inner.min.x && outer.min.y <= inner.min.y && outer.min.z <= inner.min.z &&
         outer.max.x >= inner.max.x && outer.max.y >= inner.max.y && outer.max.z >= inner.max.z;
}

}  // namespace

CharacterController::CharacterController() : Collider(ColliderShape::Capsule) { isController_ = true; }

void CharacterController::BuildCapsule(const Transform& t, const Params& p) {
  // Upright whatever the object's rotation, so turning the character never tips its capsule.
  WorldShape& out = shape_;
  const glm::mat4& m = t.WorldMatrix();
  auto load = [](const glm::vec4& c) {
    Lanes l;
    std::memcpy(&l, &c, sizeof l);
    return l;
  };
  if (sizedAt_ != t.columnsVersion_ || std::memcmp(&sizing_.fields[0], &p.center, sizeof p.center) != 0 ||
      std::memcmp(&sizing_.fields[3], &p.radius, 2 * sizeof(float)) != 0) {
    std::memcpy(&sizing_.fields[0], &p.center, sizeof(glm::vec3));
    sizing_.fields[3] = p.radius;
    sizing_.fields[4] = p.height;
    glm::vec3 scale(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])));
    const float radius = std::abs(p.radius) * std::max(scale.x, scale.z);
    sizing_.halfSeg = std::max(0.0f, std::abs(p.height) * scale.y * 0.5f - radius);
    // The centre is m times (centre, 1), summed (m0 x + m1 y) + (m2 z + m3): all but the last
    // column's part is kept, so a move costs two lane sums.
    sizing_.xy = load(m[0]) * p.center.x + load(m[1]) * p.center.y;
    sizing_.z = load(m[2]) * p.center.z;
    out.kind = ColliderShape::Capsule;
    out.axes = glm::mat3(1.0f);
    out.radius = radius;
    out.half = glm::vec3(radius);
    sizedAt_ = t.columnsVersion_;
  }
  const Lanes center = sizing_.xy + (sizing_.z + load(m[3]) * 1.0f);
  std::memcpy(&out.center, &center, sizeof out.center);
  const float halfSeg = sizing_.halfSeg;
  out.a = out.center - glm::vec3(0.0f, halfSeg, 0.0f);
  out.b = out.center + glm::vec3(0.0f, halfSeg, 0.0f);
  const glm::vec3 r(out.radius);
  out.bounds = {glm::min(out.a, out.b) - r, glm::max(out.a, out.b) + r};
}

CollisionFlags CharacterController::Move(glm::vec3 motion) {
  flags_ = CollisionFlags::None;
  if (!participating() || !std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z))
    return flags_;
  PhysicsWorld& w = *world_;
  Transform& tr = transform();
  const WorldShape& s = worldShape();
  const float r = s.radius;
  const glm::vec3 start = tr.position();
  glm::vec3 pos = start;
  const glm::vec3 offA = s.a - start, offB = s.b - start;  // a is the lower end
  const float bottomOff = offA.y - r, topOff = offB.y + r;
  // Nothing solid anywhere and nothing vertical to do: the way is free and only the ground holds
  // the capsule up. The same sums as the full path below, which comes to this when it finds no
  // candidates (one step of the whole motion, then the ground).
  if (motion.y == 0.0f && w.lists_[PhysicsWorld::kSolids].empty() && w.dynamicSolids_ == 0) {
    const glm::vec3 h(motion.x, 0.0f, motion.z);
    if (glm::length(h) > 0) pos += h;
    const float under = kGround - (pos.y + bottomOff);
    if (under > 0) {
      pos.y += under;
      if (under > kContactEps) flags_ = CollisionFlags::Below;
    }
    if (pos != start) tr.SetPosition(pos);
    return flags_;
  }
  const float baseStep = std::max(0.5f * r, 1e-3f);
  const glm::vec3 lo = glm::min(offA, offB) - glm::vec3(r), hi = glm::max(offA, offB) + glm::vec3(r);
  auto boundsAt = [&](const glm::vec3& p) { return Aabb{p + lo, p + hi}; };
  std::vector<Collider*>& cands = w.solidScratch_;
  cands.clear();
  CollisionFlags flags = CollisionFlags::None;
  // The vertical part usually looks at a column inside the horizontal sweep. Nothing in the world
  // changes between the two looks, and the sweep's candidates are every solid whose bounds meet
  // the sweep, in serial order; so the column's are exactly those of them that meet the column.
  bool swept = false;
  Aabb sweep{};
  auto gather = [&](const Aabb& box) {
    if (swept && Contains(sweep, box)) {
      std::erase_if(cands, [&](const Collider* c) { return !c->shape_.bounds.Overlaps(box); });
      return;
    }
    w.GatherSolids(box, &gameObject(), cands);
    swept = false;
  };

  auto resolve = [&]() {
    CollisionFlags f = CollisionFlags::None;
    for (int iter = 0; iter < 4; ++iter) {
      bool any = false;
      for (Collider* c : cands) {
        geom::Contact ct;
        if (!geom::CapsuleContact(pos + offA, pos + offB, r, c->shape_, ct) || ct.depth <= kContactEps) continue;
        pos += ct.normal * (ct.depth + kSkin);
        f = f | Classify(ct.normal);
        any = true;
      }
      float under = kGround - (pos.y + bottomOff);
      if (under > 0) {
        pos.y += under;
        if (under > kContactEps) f = f | CollisionFlags::Below;
      }
      if (!any) break;
    }
    return f;
  };

  // Horizontal.
  const glm::vec3 h(motion.x, 0.0f, motion.z);
  const float hl = glm::length(h);
  if (hl > 0) {
    sweep = boundsAt(pos);
    Aabb end = boundsAt(pos + h);
    sweep.min = glm::min(sweep.min, end.min) - glm::vec3(baseStep);
    sweep.max = glm::max(sweep.max, end.max) + glm::vec3(baseStep);
    w.GatherSolids(sweep, &gameObject(), cands);
    swept = true;
    int n = cands.empty() ? 1 : static_cast<int>(std::min<double>(std::ceil(hl / baseStep), kMaxSubsteps));
    n = std::max(n, 1);
    const glm::vec3 step = h / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
      pos += step;
      flags = flags | resolve();
    }
  } else {
    flags = flags | resolve();
  }

  // Vertical.
  const float v = motion.y;
  if (v < 0) {
    float remaining = -v;
    float reach = std::min(remaining, std::max(0.0f, pos.y + bottomOff - kGround));
    Aabb column = boundsAt(pos);
    column.min.y -= reach;
    column.min -= glm::vec3(baseStep, 0.0f, baseStep);
    column.max += glm::vec3(baseStep, 0.0f, baseStep);
    gather(column);
    const float stepLen = std::max(baseStep, reach / kMaxSubsteps);
    while (remaining > 0) {
      const float bottom = pos.y + bottomOff, top = pos.y + topOff;
      const Aabb now = boundsAt(pos);
      const float toGround = std::max(0.0f, bottom - kGround);
      float free = toGround;
      for (Collider* c : cands) {
        const Aabb& cb = c->shape_.bounds;
        if (!OverlapsXZ(cb, now)) continue;
        if (cb.max.y <= bottom) {
          free = std::min(free, bottom - cb.max.y);
        } else if (cb.min.y < top) {
          free = 0.0f;
        }
      }
      float move = std::min(remaining, std::max(free, stepLen));
      bool landing = false;
      if (move >= toGround) {
        move = toGround;
        landing = true;
      }
      pos.y -= move;
      remaining -= move;
      CollisionFlags f = resolve();
      flags = flags | f;
      if (landing || Any(f & CollisionFlags::Below)) {
        flags = flags | CollisionFlags::Below;
        break;
      }
    }
  } else if (v > 0) {
    float remaining = v;
    Aabb column = boundsAt(pos);
    column.max.y += remaining;
    column.min -= glm::vec3(baseStep, 0.0f, baseStep);
    column.max += glm::vec3(baseStep, 0.0f, baseStep);
    gather(column);
    const float stepLen = std::max(baseStep, remaining / kMaxSubsteps);
    while (remaining > 0) {
      const float bottom = pos.y + bottomOff, top = pos.y + topOff;
      const Aabb now = boundsAt(pos);
      float free = std::numeric_limits<float>::infinity();
      for (Collider* c : cands) {
        const Aabb& cb = c->shape_.bounds;
        if (!OverlapsXZ(cb, now)) continue;
        if (cb.min.y >= top) {
          free = std::min(free, cb.min.y - top);
        } else if (cb.max.y > bottom) {
          free = 0.0f;
        }
      }
      float move = std::min(remaining, std::max(free, stepLen));
      pos.y += move;
      remaining -= move;
      CollisionFlags f = resolve();
      flags = flags | f;
      if (Any(f & CollisionFlags::Above)) break;
    }
  }

  if (pos != start) tr.SetPosition(pos);
  flags_ = flags;
  return flags;
}

}  // namespace eng
