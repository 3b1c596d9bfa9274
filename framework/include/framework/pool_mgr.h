#pragma once
#include <string>
#include <unordered_map>

#include "engine/game_object.h"
#include "engine/ref.h"
#include "framework/base_manager.h"
#include "framework/sub_pool_data.h"

// Pool of scene objects keyed by name. The pool's objects belong to the active scene: call Clear()
// when leaving it.
class PoolMgr : public BaseManager<PoolMgr> {
 public:
  void PushObj(const std::string& name, eng::GameObject* obj);
  // A pooled object of that name, else a fresh one from the template at resource path `name`,
  // named `name` (nullptr, reported by the resources, when there is no such template).
  eng::GameObject* GetObj(const std::string& name);
  // Forgets every bucket and "POOL"; destroys nothing.
  void Clear();

  std::unordered_map<std::string, SubPoolData> Pool;
  eng::Ref<eng::GameObject> PoolObj;
};
