#pragma once
// Component singleton that lives for the whole app: T derives from GlobalSingleton<T>. Instance()
// finds the scene's T or creates one on a new persistent object; a second T arriving later (with
// a new scene) is rejected with a warning.
//
// Instance() re-runs the creation hook of what it hands out, every time it has to look: that is
// what makes an access from another component's creation hook safe whatever order the engine
// runs them in (a found-but-not-yet-initialised T gets initialised here).
#include <mutex>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ref.h"

template <class T>
class GlobalSingleton : public eng::Component {
 public:
  // Never empty. Main thread only.
  static T* Instance() {
    if (instance) return instance.get();
    {
      std::lock_guard<std::recursive_mutex> guard(locked);
      if (!instance) instance = eng::Engine::Get().FindObjectOfType<T>();
      if (!instance) {
        auto* go = eng::GameObject::Create(std::string(eng::SimpleTypeName<T>()));
        instance = go->AddComponent<T>();
      }
      // The creation hook makes the recorded one persistent, but a T found (or created inside a
      // build scope) before its own hook ran is recorded here first, and the hook would then
      // see itself recorded and skip that: so make sure of it here.
      eng::GameObject& go = instance->gameObject();
      if (!go.scene() || !go.scene()->persistent()) eng::Engine::Get().DontDestroyOnLoad(&go);
    }
    T* found = instance.get();
    static_cast<GlobalSingleton*>(found)->Awake();
    return found;
  }
  // The recorded T, or nullptr: for readers that must not bring one into being.
  static T* Existing() { return instance.get(); }

 protected:
  void Awake() override {
    T* self = dynamic_cast<T*>(this);
    if (self == nullptr) {
      // A class that names another class as its T: a programmer's error, left unrecorded.
      eng::Log::Error("GlobalSingleton<{}> is the base of another class: derive each singleton from its own base",
                      eng::TypeName<T>());
      return;
    }
    if (!instance) {
      instance = self;
      eng::Engine::Get().DontDestroyOnLoad(&gameObject());
    } else if (instance.get() != self) {
      eng::Log::Warning("{}单例重复！", eng::TypeName<T>());
      eng::Object::Destroy(this);
    }
  }

  // Clears the record even for a rejected duplicate; the survivor is found again by the next
  // Instance() search.
  void OnDestroy() override { instance = nullptr; }

  static inline eng::Ref<T> instance;
  // One lock per T. Recursive, because T's own creation hook may reach Instance() while the
  // lookup that created it still holds the lock.
  static inline std::recursive_mutex locked;
};
