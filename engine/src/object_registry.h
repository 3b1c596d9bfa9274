#pragma once
// The object registry: owns every live scene object and carries out destruction. Destroy only
// marks (the object's whole subtree at once, so searches skip it for the rest of the frame);
// FlushDestroys runs the destroy hooks while the hierarchy is still whole, unhooks the
// components from the engine's lists, unlinks the objects and frees them.
//
// Storage. Objects and components live in the engine's block pool (block_pool.h); the buffers
// inside an object are reused: its component list comes from the same pool, and its children
// list and a long name are kept when the object goes and handed to the next objects made, so
// that steady play, where items are made and destroyed all the time, does not reach the heap.
// Nothing of a destroyed object survives but that empty capacity: its handle is released, so
// every Ref to it reads as empty at once.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/game_object.h"

namespace eng {

class Component;
class Engine;
class GameObject;
class Object;
class Scene;
class Transform;

class ObjectRegistry {
 public:
  explicit ObjectRegistry(Engine& engine);
  ObjectRegistry(const ObjectRegistry&) = delete;
  ObjectRegistry& operator=(const ObjectRegistry&) = delete;

  // A new active object at the root of `scene`.
  GameObject* Create(std::string_view name, Scene& scene);
  void Destroy(Object* o);
  void MarkDestroy(GameObject* go);
  // Destroy hooks may destroy more: runs until nothing is left marked.
  void FlushDestroys() {
    if (!destroyObjects_.empty() || !destroyComponents_.empty()) FlushMarked();  // most frames: none
  }

  // Buffers are lent when an object first needs one (its first component, its first child), so
  // that an object that never has children does not sit on a child list.
  void LendComponentList(ComponentList& list);
  // Component list storage and spare child lists, with room for `room` entries (at most
  // kSpareRoom), for the objects to come; the child lists of as many objects are kept when they
  // go (a component list goes back to the object pool, which keeps it).
  void ReserveBuffers(size_t componentLists, size_t childLists, size_t room);
  // Room in the list of live objects for `objects` more.
  void ReserveObjects(size_t objects) { objects_.reserve(objects_.size() + objects); }
  void LendChildList(std::vector<Transform*>& list);

  GameObject* FindByName(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  const std::vector<GameObject*>& all() const { return objects_; }
  bool empty() const { return objects_.empty(); }
  // The engine is going: the buffers of the objects destroyed from now on are freed with them
  // rather than kept for objects to come.
  void Close() { closing_ = true; }

 private:
  void RunDestroyHooks(const std::vector<Component*>& comps, const std::vector<GameObject*>& subtree);
  void Unlink(const std::vector<Component*>& comps, const std::vector<GameObject*>& roots);
  void Free(const std::vector<GameObject*>& subtree);
  void KeepBuffers(GameObject& g);

  Engine& engine_;
  std::vector<GameObject*> objects_;  // every live object, owned (freed in FlushDestroys)
  std::vector<GameObject*> destroyObjects_;
  std::vector<Component*> destroyComponents_;
  // A batch's own buffers (destroy hooks may mark more while a batch runs); the registry's are
  // reused, a flush started from inside a destroy hook brings its own.
  struct FlushBuffers {
    std::vector<Component*> components;
    std::vector<GameObject*> objects, outer, subtree, walk;
  };
  void FlushMarked();
  void FlushWith(FlushBuffers& b);
  FlushBuffers flushBuffers_;
  bool flushing_ = false;
  bool closing_ = false;
  std::vector<GameObject*> markStack_;
  // Empty child lists and names of destroyed objects, each with room (see above); at most
  // kSpareBuffers each.
  // Only short ones are kept, and every list lent has room for kLendRoom. A spare goes to
  // whichever object needs one next, not to one of its size: a long list kept (a pile's) would
  // be lent to an object that needs a short one while the next pile grows a long one anew, and
  // level after level every spare would end up as long as the longest list ever seen; a list
  // shorter than an item's (three children, two components) would grow, a heap allocation,
  // each time an item took it. A list longer than kSpareRoom belongs to an object that lives
  // long (a pile, a stack, a scene's holder), and is sized when that object is.
  static constexpr size_t kSpareBuffers = 4096;
  static constexpr size_t kLendRoom = 4;        // entries of a component or child list
  static constexpr size_t kSpareRoom = 8;
  static constexpr size_t kSpareNameRoom = 64;  // characters of a name
  size_t spareCap_ = kSpareBuffers;  // raised by ReserveBuffers
  std::vector<std::vector<Transform*>> spareChildLists_;
  std::vector<std::string> spareNames_;
};

}  // namespace eng
