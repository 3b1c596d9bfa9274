/*
 * Keeps each object's active state in step with its ancestors and draws object storage from a
 * shared pool. SetActive changes the object's own flag, then RefreshActive combines it with the
 * parent's state, tells the engine of a change and carries it down to the children. Attach takes
 * ownership of a component and queues its awake only if the object is active in the hierarchy.
 */
#include "engine/game_object.h"

#include "block_pool.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "object_registry.h"

namespace eng {

void* detail::TakeObjectStorage(std::size_t bytes) { return ObjectStoragePool().Allocate(bytes); }
void detail::GiveBackObjectStorage(void* p, std::size_t bytes) { ObjectStoragePool().Free(p, bytes); }

GameObject::GameObject(std::string_view name) : Object(SceneObjectKind{}), name_(name) {}
GameObject::~GameObject() = default;

void* GameObject::operator new(std::size_t size) { return ObjectStoragePool().Allocate(size); }
void GameObject::operator delete(void* p, std::size_t size) { ObjectStoragePool().Free(p, size); }

GameObject* GameObject::Create(std::string_view name) { return Engine::Get().CreateObject(name); }

Scene* GameObject::scene() const {
  // Only the root's scene_ is read; a child's own value has no effect here.
  const GameObject* g = this;
  while (g->transform_.parent_) g = g->transform_.parent_->owner_;
  return g->scene_;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  Transform* p = transform_.parent_;
  // With no parent to hold it back, a root counts as under an active one.
  RefreshActive(p ? p->owner_->activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_ && !pendingDestroy_;
  // Children take only this result from above, so if it is unchanged their states stand and the
  // walk stops.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  Engine& e = Engine::Get();
  if (now) {
    e.OnHierarchyActivated(this);
  } else {
    e.OnHierarchyDeactivated(this);
  }
  // Children follow; iterate by index since hooks may reparent or add children.
  for (size_t i = 0; i < transform_.children_.size(); ++i)
    transform_.children_[i]->owner_->RefreshActive(activeInHierarchy_);
}

void GameObject::Attach(std::unique_ptr<Component> c, uint32_t hooks, uint32_t typeId, const HookCalls* calls) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  raw->calls_ = calls;
  raw->hooks_ = hooks;
  raw->typeId_ = typeId;
  hookUnion_ |= hooks;
  Engine& engine = Engine::Get();
  engine.objects_->LendComponentList(components_);
  components_.push_back(std::move(c));
  if (activeInHierarchy_) engine.QueueAwake(raw);
}

}  // namespace eng
