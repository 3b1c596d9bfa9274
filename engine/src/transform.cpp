#include "engine/transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "mat4_product.h"
#include "object_registry.h"

namespace eng {

namespace {
// Removes the one entry `x` from `v`, keeping the order of the rest.
template <class T>
void EraseFromEnd(std::vector<T*>& v, const T* x) {
  for (size_t i = v.size(); i-- > 0;)
    if (v[i] == x) {
      v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}
}  // namespace

namespace {
uint64_t g_transformClock = 0;
}  // namespace

// The pre-increment makes this stamp larger than those issued before, whichever transform took
// them. The counter has no lock, so calls must not overlap between threads.
void Transform::Touch() {
  stamp_ = ++g_transformClock;
  if (staticColliders_ > 0) Engine::Get().physics().OnStaticMoved(*this);
}

// Changes the ancestors' counts but not this transform's own. The sum is signed 64-bit, so 5 plus
// -2 gives 3 before the cast; a sum below zero would wrap.
void Transform::AddStaticCollidersAbove(int64_t n) {
  for (Transform* p = parent_; p; p = p->parent_) p->staticColliders_ = static_cast<uint32_t>(p->staticColliders_ + n);
}

namespace {
template <class V>
bool Finite(const V& v) {
  float f[sizeof v / sizeof(float)];
  std::memcpy(f, &v, sizeof f);
  for (float x : f)
    if (!std::isfinite(x)) return false;
  return true;
}

// For a position: whether every part is finite, and which parts are below zero (bit i for part
// i), read from the bits (a negative zero is not below zero).
bool FiniteWithSigns(const glm::vec3& p, uint8_t& signs) {
  uint32_t b[3];
  std::memcpy(b, &p, sizeof b);
  constexpr uint32_t kExponent = 0x7f800000u, kSign = 0x80000000u;
  signs = static_cast<uint8_t>((b[0] > kSign) | (b[1] > kSign) << 1 | (b[2] > kSign) << 2);
  return ((b[0] & kExponent) != kExponent) & ((b[1] & kExponent) != kExponent) & ((b[2] & kExponent) != kExponent);
}
}  // namespace

const glm::mat4& Transform::WorldMatrix() const {
  const uint64_t stamp = worldStamp();
  if (worldAt_ == stamp) return world_;
  if (!parent_) {
    const glm::vec3& p = localPosition_;
    uint8_t signs;
    const bool finite = FiniteWithSigns(p, signs);
    if (finite && rootKept_ && signs == rootSigns_ &&
        std::memcmp(&rootRotation_, &localRotation_, sizeof rootRotation_) == 0 &&
        std::memcmp(&rootScale_, &localScale_, sizeof rootScale_) == 0) {
      // The translation's lanes come out of both products as p + 0.
      world_[3] = glm::vec4(p.x + 0.0f, p.y + 0.0f, p.z + 0.0f, 1.0f);
      worldAt_ = stamp;
      return world_;
    }
    rootKept_ = finite && Finite(localRotation_) && Finite(localScale_);
    rootRotation_ = localRotation_;
    rootScale_ = localScale_;
    rootSigns_ = signs;
  } else {
    rootKept_ = false;  // world_ is about to hold a product with the parent
  }
  const glm::mat4 tr = Mat4Product(glm::translate(glm::mat4(1.0f), localPosition_), glm::mat4_cast(localRotation_));
  const glm::mat4 m = Mat4Product(tr, glm::scale(glm::mat4(1.0f), localScale_));
  world_ = parent_ ? Mat4Product(parent_->WorldMatrix(), m) : m;
  worldAt_ = stamp;
  ++columnsVersion_;
  return world_;
}

const glm::mat4& Transform::InverseWorldMatrix() const {
  const uint64_t stamp = worldStamp();
  if (inverseAt_ == stamp) return inverse_;
  inverse_ = glm::inverse(WorldMatrix());
  inverseAt_ = stamp;
  return inverse_;
}

glm::mat4 Transform::localToWorldMatrix() const { return WorldMatrix(); }

glm::mat4 Transform::worldToLocalMatrix() const { return InverseWorldMatrix(); }

glm::vec3 Transform::ParentTimes(const glm::vec3& local) const {
  return glm::vec3(parent_->WorldMatrix() * glm::vec4(local, 1.0f));
}

void Transform::SetPositionUnderParent(const glm::vec3& world) {
  SetLocalPosition(glm::vec3(parent_->InverseWorldMatrix() * glm::vec4(world, 1.0f)));
}

glm::quat Transform::rotation() const {
  if (!parent_) return localRotation_;
  const uint64_t stamp = worldStamp();
  if (rotationAt_ != stamp) {
    worldRotation_ = parent_->rotation() * localRotation_;
    rotationAt_ = stamp;
  }
  return worldRotation_;
}

// Solves parent * local = world for local. A root stores the given quaternion as it is, without
// normalising.
void Transform::SetRotation(const glm::quat& world) {
  SetLocalRotation(parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : world);
}

// Multiplies scales per axis and ignores rotation, so a rotated child of an unevenly scaled parent
// gets an approximation.
glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

glm::vec3 Transform::eulerAngles() const { return glm::degrees(glm::eulerAngles(rotation())); }
glm::vec3 Transform::localEulerAngles() const { return glm::degrees(glm::eulerAngles(localRotation_)); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(glm::quat(glm::radians(degrees))); }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(WorldMatrix() * glm::vec4(local, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(InverseWorldMatrix() * glm::vec4(world, 1.0f));
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
  glm::vec3 dir = worldTarget - position();
  // A target closer than about 1e-6 units gives no usable direction, so the rotation is left
  // alone.
  if (glm::dot(dir, dir) < 1e-12f) return;
  SetRotation(LookRotation(dir, worldUp));
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
  // Walkers face along the ground with the world's up: a turn about y alone. It is built from
  // the half-way vector between +z and the heading, with two roots and a division or two instead
  // of the four of each the basis below costs, and signed as the basis signs it (its largest
  // component positive), so both give the same turn to a few ulps. Headings whose squares
  // would under- or overflow take the basis.
  if (forward.y == 0.0f && up == glm::vec3(0.0f, 1.0f, 0.0f)) {
    const float length2 = forward.x * forward.x + forward.z * forward.z;
    if (length2 > 1e-30f && length2 < 1e30f) {
      // |h| + z, which a heading towards -z cancels: there as x^2 / (|h| - z).
      const float length = std::sqrt(length2);
      const float w = forward.z >= 0.0f ? length + forward.z : forward.x * forward.x / (length - forward.z);
      const float n2 = w * w + forward.x * forward.x;
      // Straight back along -z the half-way vector vanishes: half a turn.
      if (!(n2 > 0.0f)) return glm::quat(0.0f, 0.0f, 1.0f, 0.0f);
      const float inv = (forward.z < 0.0f && forward.x < 0.0f ? -1.0f : 1.0f) / std::sqrt(n2);
      return glm::quat(w * inv, 0.0f, forward.x * inv, 0.0f);
    }
  }
  glm::vec3 f = glm::normalize(forward);
  glm::vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-12f) r = glm::cross(glm::vec3(1, 0, 0), f);  // forward parallel to up
  r = glm::normalize(r);
  glm::vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: x = right, y = up, z = forward
  return glm::normalize(glm::quat_cast(m));
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

// An empty path returns this transform. The first live child matching each part is taken without
// backtracking: if the first "a" has no "b", "a/b" fails even when a second "a" has one.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->owner_->name() == part && !c->owner_->pendingDestroy()) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
  const std::vector<Transform*>* list = nullptr;
  std::vector<Transform*> roots;
  if (parent_) {
    list = &parent_->children_;
  } else if (Scene* s = owner_->scene()) {
    roots.reserve(s->roots_.size());
    for (GameObject* g : s->roots_) roots.push_back(&g->transform());
    list = &roots;
  }
  if (!list) return 0;
  auto it = std::find(list->begin(), list->end(), this);
  return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // Refuse cycles: a transform cannot become a child of its own descendant.
  for (Transform* p = newParent; p; p = p->parent_)
    if (p == this) return;

  glm::vec3 wp{};
  glm::quat wr{};
  glm::vec3 ws{};
  if (worldPositionStays) {
    wp = position();
    wr = rotation();
    ws = lossyScale();
  }

  // The scene is asked for only when the object becomes a root, and the static-collider counts
  // above are walked only when this subtree holds one (an item handed on holds none).
  Scene* oldScene = newParent ? nullptr : owner_->scene();
  if (staticColliders_ != 0) AddStaticCollidersAbove(-int64_t{staticColliders_});
  // Looked for from the end: the one that leaves is most often the newest (an object made and
  // placed at once, the top item of a pile), and a scene may hold thousands of roots.
  if (parent_) {
    EraseFromEnd(parent_->children_, this);
  } else if (owner_->scene_) {
    EraseFromEnd(owner_->scene_->roots_, owner_);
  }
  parent_ = newParent;
  if (parent_) {
    if (Engine::Exists()) Engine::Get().objects_->LendChildList(parent_->children_);
    parent_->children_.push_back(this);
    owner_->scene_ = nullptr;
  } else {
    owner_->scene_ = oldScene ? oldScene : &Engine::Get().activeScene();
    owner_->scene_->roots_.push_back(owner_);
  }
  if (staticColliders_ != 0) AddStaticCollidersAbove(int64_t{staticColliders_});
  Touch();  // a new chain: the world placement may have changed even if no local value does

  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
    SetLocalScale(glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                            ps.z != 0 ? ws.z / ps.z : ws.z));
  }
  owner_->RefreshActive(parent_ ? parent_->owner_->activeInHierarchy() : true);
}

}  // namespace eng
