/*
 * Keeps a bucket's objects as a queue, added at the back and taken from the front.
 */
#include "framework/sub_pool_data.h"

#include <string>

SubPoolData::SubPoolData(eng::GameObject* obj, eng::GameObject* poolObj) {
  fatherObj = eng::GameObject::Create("pool:" + obj->name());
  fatherObj->transform().SetParent(&poolObj->transform(), true);
  // Comes last, because PushObj parents obj to fatherObj, which must exist by then.
  PushObj(obj);
}

void SubPoolData::PushObj(eng::GameObject* obj) {
  obj->SetActive(false);
  SubPoolList.emplace_back(obj);
  obj->transform().SetParent(&fatherObj->transform(), true);
}

eng::GameObject* SubPoolData::GetObj() {
  // Entries destroyed while pooled are dropped rather than handed out.
  while (!SubPoolList.empty()) {
    // Read before the erase, which removes the handle from the list.
    eng::GameObject* obj = SubPoolList.front().get();
    SubPoolList.erase(SubPoolList.begin());
    if (obj == nullptr) continue;
    obj->SetActive(true);
    obj->transform().SetParent(nullptr, true);
    return obj;
  }
  return nullptr;
}
