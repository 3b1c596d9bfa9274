#include "object_registry.h"

#include <algorithm>
#include <cassert>

#include "block_pool.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"

namespace eng {

namespace {
// A component list's storage for `room` entries, rounded up to the pool's block.
size_t ComponentListBytes(size_t room) {
  const size_t bytes = room * sizeof(ComponentList::value_type);
  return (bytes + BlockPool::kClassSize - 1) / BlockPool::kClassSize * BlockPool::kClassSize;
}
}  // namespace

ObjectRegistry::ObjectRegistry(Engine& engine) : engine_(engine) {
  // The lists of a frame's destroys: room for a busy frame's, so that play starts warm.
  constexpr size_t kBatch = 256;
  objects_.reserve(1024);
  destroyObjects_.reserve(kBatch);
  destroyComponents_.reserve(kBatch);
  markStack_.reserve(kBatch);
  for (auto* v : {&flushBuffers_.objects, &flushBuffers_.outer, &flushBuffers_.subtree, &flushBuffers_.walk}) v->reserve(kBatch);
  flushBuffers_.components.reserve(kBatch);
}

GameObject* ObjectRegistry::Create(std::string_view name, Scene& scene) {
  GameObject* go;
  // What fits inside a string (its capacity when empty): folded to a constant.
  if (name.size() <= std::string().capacity() || spareNames_.empty()) {
    go = new GameObject(name);  // a short name lives inside the string: nothing to lend
  } else {
    go = new GameObject({});
    go->name_ = std::move(spareNames_.back());
    spareNames_.pop_back();
    go->name_.assign(name);
  }
  go->scene_ = &scene;
  scene.roots_.push_back(go);
  go->registryIndex_ = objects_.size();
  objects_.push_back(go);
  go->activeInHierarchy_ = true;
  return go;
}

void ObjectRegistry::Destroy(Object* o) {
  if (!o) return;
  assert((o->isGameObject() ? dynamic_cast<GameObject*>(o) != nullptr : dynamic_cast<Component*>(o) != nullptr) &&
         "an Object is a GameObject or a Component");
  if (o->isGameObject()) {
    MarkDestroy(static_cast<GameObject*>(o));
  } else {
    auto* c = static_cast<Component*>(o);
    if (c->pendingDestroy_) return;
    c->pendingDestroy_ = true;
    engine_.Unlist(c);
    destroyComponents_.push_back(c);
  }
}

void ObjectRegistry::MarkDestroy(GameObject* go) {
  if (go->pendingDestroy_) return;
  destroyObjects_.push_back(go);
  markStack_.assign(1, go);
  while (!markStack_.empty()) {
    GameObject* g = markStack_.back();
    markStack_.pop_back();
    g->pendingDestroy_ = true;
    for (auto& c : g->components_) engine_.Unlist(c.get());
    for (Transform* c : g->transform_.children_) markStack_.push_back(c->owner_);
  }
}

void ObjectRegistry::FlushMarked() {
  if (flushing_) {
    FlushBuffers own;
    FlushWith(own);
    return;
  }
  struct Flushing {
    bool& flag;
    explicit Flushing(bool& f) : flag(f) { flag = true; }
    ~Flushing() { flag = false; }
  } flushing(flushing_);
  FlushWith(flushBuffers_);
}

void ObjectRegistry::FlushWith(FlushBuffers& b) {
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    std::vector<Component*>& comps = b.components;
    comps.clear();
    // The swap leaves the pending list empty, so what the hooks mark lands there for the next
    // round and does not disturb the list being walked.
    comps.swap(destroyComponents_);
    std::vector<GameObject*>& objs = b.objects;
    objs.clear();
    objs.swap(destroyObjects_);
    // An object destroyed together with one of its ancestors (a child destroyed, then its parent
    // in the same frame) goes with the ancestor's subtree: walking it twice would free it twice.
    {
      auto inBatch = [&objs](const GameObject* g) { return std::find(objs.begin(), objs.end(), g) != objs.end(); };
      b.outer.clear();
      for (GameObject* g : objs) {
        bool covered = false;
        // For the batch [child, parent] the child's walk up meets parent, so only parent reaches
        // outer. Testing the flag first spares unmarked ancestors the linear search.
        for (Transform* p = g->transform_.parent_; p && !covered; p = p->parent_) covered = p->owner_->pendingDestroy_ && inBatch(p->owner_);
        if (!covered) b.outer.push_back(g);
      }
      objs.swap(b.outer);
    }

    b.subtree.clear();
    for (GameObject* root : objs) {
      b.walk.assign(1, root);
      while (!b.walk.empty()) {
        GameObject* g = b.walk.back();
        b.walk.pop_back();
        b.subtree.push_back(g);
        for (Transform* c : g->transform_.children_) b.walk.push_back(c->owner_);
      }
    }
    RunDestroyHooks(comps, b.subtree);
    Unlink(comps, objs);
    Free(b.subtree);
  }
}

// Hooks first, while the whole hierarchy is still intact.
void ObjectRegistry::RunDestroyHooks(const std::vector<Component*>& comps, const std::vector<GameObject*>& subtree) {
  for (Component* c : comps) {
    if (c->destroyed_) continue;
    // Set before the hooks run, so a component queued alone that also belongs to a dying subtree
    // gets its hooks once.
    c->destroyed_ = true;
    engine_.StopRoutinesOf(c);
    if (c->awoken_) {
      if (c->enabled_ && c->gameObject_->activeInHierarchy_) c->OnDisable();
      c->OnDestroy();
    }
  }
  for (GameObject* g : subtree)
    for (auto& up : g->components_) {
      Component* c = up.get();
      c->pendingDestroy_ = true;
      if (c->destroyed_) continue;
      c->destroyed_ = true;
      engine_.StopRoutinesOf(c);
      if (c->awoken_) c->OnDestroy();
    }
}

// Unhooks from every list before anything is freed, then drops the links to the objects that go.
void ObjectRegistry::Unlink(const std::vector<Component*>& comps, const std::vector<GameObject*>& roots) {
  engine_.UnhookDestroyed();
  for (Component* c : comps) {
    GameObject* g = c->gameObject_;
    // A hook may have marked the object just now; the component then stays until the object's own
    // batch, where destroyed_ keeps its hooks from running twice.
    if (g->pendingDestroy_) continue;  // goes with its object
    auto& v = g->components_;
    v.erase(std::remove_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; }), v.end());
    // One member cannot be taken back out of an OR, so the union is rebuilt from what is left: 1 |
    // 2 = 3 becomes 1 when the second goes.
    g->hookUnion_ = 0;
    for (auto& p : v) g->hookUnion_ |= p->hooks_;
  }
  for (GameObject* root : roots) {
    Transform& t = root->transform_;
    if (t.parent_) {
      auto& sib = t.parent_->children_;
      sib.erase(std::remove(sib.begin(), sib.end(), &t), sib.end());
      t.parent_ = nullptr;
    } else if (root->scene_) {
      auto& r = root->scene_->roots_;
      r.erase(std::remove(r.begin(), r.end(), root), r.end());
    }
  }
}

// Links are dropped already, so the order does not matter.
void ObjectRegistry::Free(const std::vector<GameObject*>& subtree) {
  for (GameObject* g : subtree) {
    // Fills the gap with the last entry: removing A from [A, B, C] gives [C, B], and C's index
    // becomes 0. Hence objects_ does not keep creation order, and the Find methods return the
    // first match in slot order.
    size_t i = g->registryIndex_;
    GameObject* last = objects_.back();
    objects_[i] = last;
    last->registryIndex_ = i;
    objects_.pop_back();
  }
  for (GameObject* g : subtree) {
    g->transform_.children_.clear();
    g->components_.clear();  // components first: their destructors may look at the object
    KeepBuffers(*g);
    delete g;
  }
}

void ObjectRegistry::KeepBuffers(GameObject& g) {
  if (closing_) return;
  auto keep = [this](size_t room, size_t spares) {
    return room >= kLendRoom && room <= kSpareRoom && spares < spareCap_;
  };
  if (auto& v = g.transform_.children_; keep(v.capacity(), spareChildLists_.size()))
    spareChildLists_.push_back(std::move(v));
  if (std::string& n = g.name_; n.capacity() > std::string().capacity() && n.capacity() <= kSpareNameRoom &&
                                spareNames_.size() < spareCap_) {
    n.clear();
    spareNames_.push_back(std::move(n));
  }
}

void ObjectRegistry::ReserveBuffers(size_t componentLists, size_t childLists, size_t room) {
  room = std::clamp(room, kLendRoom, kSpareRoom);
  spareCap_ = std::max({spareCap_, componentLists, childLists});
  ObjectStoragePool().Reserve(ComponentListBytes(room), componentLists);
  spareChildLists_.reserve(spareCap_);
  while (spareChildLists_.size() < childLists) {
    spareChildLists_.emplace_back();
    spareChildLists_.back().reserve(room);
  }
}

void ObjectRegistry::LendComponentList(ComponentList& list) {
  if (list.capacity() > 0) return;
  // As many entries as the pool's block holds: the room costs nothing more.
  list.reserve(ComponentListBytes(kLendRoom) / sizeof(ComponentList::value_type));
}

void ObjectRegistry::LendChildList(std::vector<Transform*>& list) {
  if (list.capacity() > 0) return;
  if (spareChildLists_.empty()) {
    list.reserve(kLendRoom);
    return;
  }
  list = std::move(spareChildLists_.back());
  spareChildLists_.pop_back();
}

GameObject* ObjectRegistry::FindByName(std::string_view name) const {
  for (GameObject* go : objects_)
    if (go->activeInHierarchy_ && !go->pendingDestroy_ && go->name_ == name) return go;
  return nullptr;
}

GameObject* ObjectRegistry::FindWithTag(std::string_view tag) const {
  for (GameObject* go : objects_)
    if (go->activeInHierarchy_ && !go->pendingDestroy_ && go->tag_ == tag) return go;
  return nullptr;
}

}  // namespace eng
