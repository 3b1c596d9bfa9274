#pragma once
// The lightest component singleton: each T records itself on creation, the last one created wins.
// Nothing is searched or created.
#include <string>

#include "engine/component.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ref.h"

template <class T>
class SingleMono : public eng::Component {
 public:
  // As recorded: empty before any T was created, and once the recorded one is destroyed.
  static T* GetInstance() { return instance.get(); }

 protected:
  void Awake() override {
    T* self = dynamic_cast<T*>(this);
    if (self == nullptr) {
      // A class that names another class as its T: a programmer's error, left unrecorded.
      eng::Log::Error("SingleMono<{}> is the base of another class: derive each singleton from its own base",
                      eng::TypeName<T>());
      return;
    }
    instance = self;
  }

  static inline eng::Ref<T> instance;
};
