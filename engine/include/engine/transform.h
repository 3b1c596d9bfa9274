#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {

class GameObject;

// Position, rotation and scale of a scene object relative to its parent. World values are
// derived on demand from the parent chain; hierarchies here are a few levels deep.
//
// Change stamps. Every change of the local values (a set that changes nothing is no change) and
// every change of parent takes a fresh value of one process-wide clock as the transform's
// stamp. A transform's world placement can only have changed if some stamp along its chain to
// the root did, and since each fresh value is larger than all before it, the largest stamp of
// the chain (worldStamp) changes exactly then: caches of world values keep it and compare.
// Physics is told at once when a transform that carries static colliders (or has some below
// it) changes, so it re-files exactly those.
//
// World caches. The local-to-world matrix, its inverse and the world rotation are kept with the
// world stamp they were computed at, so asking again for an unchanged chain costs one walk of
// the stamps (a compare per level) instead of matrix products and an inverse at every level.
// A cached value is the very value a fresh computation gives (same operations, same order), so
// caching changes no result. The caches are filled by const getters: transforms are read and
// written on the main thread only.
//
// A root that only moved. Its matrix's last column is its position (a zero made positive), and
// the other three depend on the position only through the signs of its parts (the signed zeros
// of the products), so they are kept with the rotation, scale and signs they came from and
// reused while those stay: a character walking about costs an add per axis, not two products.
class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  GameObject& gameObject() const { return *owner_; }

  const glm::vec3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const glm::vec3& p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    Touch();
  }
  const glm::quat& localRotation() const { return localRotation_; }
  void SetLocalRotation(const glm::quat& q) {
    if (q == localRotation_) return;
    localRotation_ = q;
    Touch();
  }
  const glm::vec3& localScale() const { return localScale_; }
  void SetLocalScale(const glm::vec3& s) {
    if (s == localScale_) return;
    localScale_ = s;
    Touch();
  }

  // The stamp of this transform's last local change, and the newest one along its chain.
  uint64_t changeStamp() const { return stamp_; }
  uint64_t worldStamp() const {
    uint64_t s = stamp_;
    for (const Transform* p = parent_; p; p = p->parent_) s = p->stamp_ > s ? p->stamp_ : s;
    return s;
  }

  glm::mat4 localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  glm::vec3 position() const { return parent_ ? ParentTimes(localPosition_) : localPosition_; }
  void SetPosition(const glm::vec3& world) {
    if (parent_) {
      SetPositionUnderParent(world);
    } else {
      SetLocalPosition(world);
    }
  }
  glm::quat rotation() const;
  void SetRotation(const glm::quat& world);
  glm::vec3 lossyScale() const;
  glm::vec3 eulerAngles() const;  // degrees, world
  glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);

  glm::vec3 forward() const;  // +Z
  glm::vec3 right() const;    // +X
  glm::vec3 up() const;       // +Y
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = {0, 1, 0});
  void Translate(const glm::vec3& worldDelta) { SetPosition(position() + worldDelta); }

  Transform* parent() const { return parent_; }
  // Keeping the world position (the default) recomputes the local values under the new parent.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  // Room for this many children without growing (a pile that will hold them, at load).
  void ReserveChildren(size_t count) { children_.reserve(count); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // A child by name, or a path "a/b" through children's names; nullptr when absent.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  Transform* root();

 private:
  friend class GameObject;
  friend class ObjectRegistry;
  friend class SceneLoader;
  friend class PhysicsWorld;
  friend class Collider;
  friend class CharacterController;
  // Takes a fresh stamp and tells physics when static colliders ride on this transform.
  void Touch();
  // Adds `n` (which may be negative) to the static-collider count of every ancestor.
  void AddStaticCollidersAbove(int64_t n);
  // A local point through the parent's world matrix; the local position for a world one.
  glm::vec3 ParentTimes(const glm::vec3& local) const;
  void SetPositionUnderParent(const glm::vec3& world);
  // The cached world matrix and its inverse, brought up to date with the chain.
  const glm::mat4& WorldMatrix() const;
  const glm::mat4& InverseWorldMatrix() const;

  static constexpr uint64_t kNoStamp = ~uint64_t{0};  // no world stamp ever takes it

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  uint64_t stamp_ = 0;
  mutable uint64_t worldAt_ = kNoStamp, inverseAt_ = kNoStamp, rotationAt_ = kNoStamp;
  mutable glm::mat4 world_{1.0f}, inverse_{1.0f};
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  // What a root's world_ columns 0 to 2 were computed from (finite values only), see above.
  mutable glm::quat rootRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable glm::vec3 rootScale_{1.0f};
  mutable uint8_t rootSigns_ = 0;
  mutable bool rootKept_ = false;
  // Counts the computations of world_'s columns 0 to 2 (a move of a root that keeps them does
  // not count), so a cache built from them can tell they are still the same.
  mutable uint64_t columnsVersion_ = 1;
  // Static colliders (physics-registered, not on a body) on this object and below it.
  uint32_t staticColliders_ = 0;
};

// Quaternion that looks along forward with the given up (+Z forward convention).
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});

}  // namespace eng
