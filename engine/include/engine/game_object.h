#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/transform.h"

namespace eng {

class Scene;

namespace detail {
void* TakeObjectStorage(std::size_t bytes);
void GiveBackObjectStorage(void* p, std::size_t bytes);
}  // namespace detail

// Storage for an object's own lists from the pool its objects and components come from: an item
// made and destroyed over and over reuses its list's block as it reuses its own, a level's
// reservation covers the lists with the objects, and nothing reaches the heap per object, not
// even when the engine frees everything at its end.
template <class T>
struct ObjectStorageAllocator {
  using value_type = T;
  ObjectStorageAllocator() = default;
  template <class U>
  ObjectStorageAllocator(const ObjectStorageAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(detail::TakeObjectStorage(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) { detail::GiveBackObjectStorage(p, n * sizeof(T)); }
  friend bool operator==(ObjectStorageAllocator, ObjectStorageAllocator) { return true; }
};

using ComponentList = std::vector<std::unique_ptr<Component>, ObjectStorageAllocator<std::unique_ptr<Component>>>;

class GameObject : public Object {
 public:
  // A new object at the root of the active scene (engine must exist).
  static GameObject* Create(std::string_view name = "GameObject");
  ~GameObject() override;
  // From the same pool as components (see Component::operator new).
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);

  const std::string& name() const { return name_; }
  void set_name(std::string_view n) { name_ = n; }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string_view t) { tag_ = t; }
  bool CompareTag(std::string_view t) const { return tag_ == t; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // The scene this object's root belongs to (the persistent scene once made persistent).
  Scene* scene() const;
  bool pendingDestroy() const { return pendingDestroy_; }

  // Adding a component to an active object runs its creation hook at once (or at the end of the
  // enclosing BuildScope); an inactive object's components get it when first activated.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "component storage has the heap's alignment");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c), HookMaskOf<T>(), ComponentTypeId<T>(), &HookCallsOf<T>::kCalls);
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->pendingDestroy_)
        if (auto* t = ComponentAs<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->pendingDestroy_)
        if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
    return out;
  }
  // Depth first, this object included; inactive objects only when includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  const ComponentList& components() const { return components_; }
  uint32_t hookUnion() const { return hookUnion_; }

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;
  friend class ObjectRegistry;
  friend class SceneLoader;
  explicit GameObject(std::string_view name);
  void Attach(std::unique_ptr<Component> c, uint32_t hooks, uint32_t typeId, const HookCalls* calls);
  void RefreshActive(bool parentActive);

  std::string name_;
  std::string tag_ = "Untagged";
  Transform transform_{this};
  ComponentList components_;
  Scene* scene_ = nullptr;  // meaningful on roots; children read their root's
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool pendingDestroy_ = false;
  uint32_t hookUnion_ = 0;
  size_t registryIndex_ = 0;
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (Transform* c : transform_.children())
    if (auto* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (Transform* c : transform_.children())
    for (T* t : c->gameObject().GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<T>()) return c;
  return nullptr;
}

}  // namespace eng
