#pragma once
#include <vector>

#include "engine/game_object.h"
#include "engine/ref.h"

// One bucket of the object pool: an object "pool:<name>" under "POOL" holding the pooled,
// inactive objects, oldest first.
class SubPoolData {
 public:
  SubPoolData(eng::GameObject* obj, eng::GameObject* poolObj);

  void PushObj(eng::GameObject* obj);
  // Takes the oldest object out, active, at the root of the scene (keeping its world position).
  // nullptr when the bucket holds nothing alive.
  eng::GameObject* GetObj();

  eng::Ref<eng::GameObject> fatherObj;
  std::vector<eng::Ref<eng::GameObject>> SubPoolList;
};
