#pragma once
// The object registry: owns every live scene object and carries out destruction. Destroy only
// marks (the object's whole subtree at once, so searches skip it for the rest of the frame);
// FlushDestroys runs the destroy hooks while the hierarchy is still whole, unhooks the
// components from the engine's lists, unlinks the objects and frees them.
#include <string_view>
#include <vector>

namespace eng {

class Component;
class Engine;
class GameObject;
class Object;
class Scene;

class ObjectRegistry {
 public:
  explicit ObjectRegistry(Engine& engine) : engine_(engine) { objects_.reserve(1024); }
  ObjectRegistry(const ObjectRegistry&) = delete;
  ObjectRegistry& operator=(const ObjectRegistry&) = delete;

  // A new active object at the root of `scene`.
  GameObject* Create(std::string_view name, Scene& scene);
  void Destroy(Object* o);
  void MarkDestroy(GameObject* go);
  // Destroy hooks may destroy more: runs until nothing is left marked.
  void FlushDestroys();

  GameObject* FindByName(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  const std::vector<GameObject*>& all() const { return objects_; }
  bool empty() const { return objects_.empty(); }

 private:
  void RunDestroyHooks(const std::vector<Component*>& comps, const std::vector<GameObject*>& subtree);
  void Unlink(const std::vector<Component*>& comps, const std::vector<GameObject*>& roots);
  void Free(const std::vector<GameObject*>& subtree);

  Engine& engine_;
  std::vector<GameObject*> objects_;  // every live object, owned (freed in FlushDestroys)
  std::vector<GameObject*> destroyObjects_;
  std::vector<Component*> destroyComponents_;
};

}  // namespace eng
