#pragma once
// Component singleton of one scene: T derives from SceneSingleton<T>. Instance() finds the scene's
// T but never creates one; the record dies with the scene, so after a scene change the next
// access finds the new scene's T. A second T in a scene removes itself without a word.
#include <mutex>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ref.h"

template <class T>
class SceneSingleton : public eng::Component {
 public:
  // The scene is expected to hold an active T. When it holds none, this logs an error and
  // returns nullptr.
  static T* Instance() {
    if (instance) return instance.get();
    {
      std::lock_guard<std::recursive_mutex> guard(locked);
      if (!instance) instance = eng::Engine::Get().FindObjectOfType<T>();
    }
    T* found = instance.get();
    if (found == nullptr) {
      eng::Log::Error("No active {} in the loaded scenes: place one on a scene object", eng::TypeName<T>());
      return nullptr;
    }
    // Initialises a T found before its own creation hook ran.
    static_cast<SceneSingleton*>(found)->Awake();
    return found;
  }

 protected:
  void Awake() override {
    T* self = dynamic_cast<T*>(this);
    if (self == nullptr) {
      // A class that names another class as its T: a programmer's error, left unrecorded.
      eng::Log::Error("SceneSingleton<{}> is the base of another class: derive each singleton from its own base",
                      eng::TypeName<T>());
      return;
    }
    if (!instance)
      instance = self;
    else if (instance.get() != self)
      eng::Object::Destroy(this);
  }

  void OnDestroy() override { instance = nullptr; }

  static inline eng::Ref<T> instance;
  // One lock per T; recursive for the same reason as GlobalSingleton's.
  static inline std::recursive_mutex locked;
};
