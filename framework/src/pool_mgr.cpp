/*
 * Reuses scene objects through one bucket per name, falling back to a new instance when the bucket
 * yields nothing.
 */
#include "framework/pool_mgr.h"

#include "engine/resources.h"

void PoolMgr::PushObj(const std::string& name, eng::GameObject* obj) {
  if (!PoolObj) PoolObj = eng::GameObject::Create("POOL");
  auto it = Pool.find(name);
  // A bucket whose object went with an old scene cannot hold anything: start it afresh.
  if (it != Pool.end() && it->second.fatherObj) {
    it->second.PushObj(obj);
    return;
  }
  if (it != Pool.end()) Pool.erase(it);
  // The SubPoolData constructor pushes obj itself, so a second push here would pool it twice.
  Pool.emplace(name, SubPoolData(obj, PoolObj.get()));
}

eng::GameObject* PoolMgr::GetObj(const std::string& name) {
  if (auto it = Pool.find(name); it != Pool.end() && !it->second.SubPoolList.empty())
    if (eng::GameObject* pooled = it->second.GetObj()) return pooled;
  eng::GameObject* fresh = eng::Resources::Instantiate(name);
  // With this name, a bucket later started by this object is titled "pool:" plus its key.
  if (fresh != nullptr) fresh->set_name(name);
  return fresh;
}

void PoolMgr::Clear() {
  Pool.clear();
  PoolObj = nullptr;
}
