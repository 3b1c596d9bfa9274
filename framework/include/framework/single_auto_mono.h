#pragma once
// Component singleton made on demand: GetInstance() creates its own persistent object the first
// time (and again once that one is gone). A T placed in a scene by hand is never found by it.
#include <string>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/ref.h"

template <class T>
class SingleAutoMono : public eng::Component {
 public:
  // Never empty. Main thread only; no lock, no search.
  static T* GetInstance() {
    if (!instance) {
      auto* go = eng::GameObject::Create("");
      go->set_name(eng::TypeName<T>());
      instance = go->AddComponent<T>();
      eng::Engine::Get().DontDestroyOnLoad(go);
    }
    return instance.get();
  }

 protected:
  static inline eng::Ref<T> instance;
};
