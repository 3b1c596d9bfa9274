#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/ref.h"

namespace eng {

// Base of everything a Ref can point at: scene objects and their components.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  Handle handle() const { return handle_; }
  // A scene object (GameObject), else a component: the two kinds of Object there are, told
  // apart without asking the run-time type system (a destroy is on the per-frame path).
  bool isGameObject() const { return isGameObject_; }

  // Deferred destroy: takes effect at the end of the frame.
  static void Destroy(Object* o);

 protected:
  struct SceneObjectKind {};
  explicit Object(SceneObjectKind);

 private:
  template <class T>
  friend class Ref;
  Handle handle_;
  bool isGameObject_ = false;
};

template <class T>
void Ref<T>::Reset(T* p) {
  ptr_ = p;
  handle_ = p ? static_cast<const Object*>(p)->handle_ : Handle{};
}

// The block pool that scene objects and components are made from (this thread's): blocks taken
// from the heap so far, and blocks in use now. Steady play (as many objects made as destroyed)
// takes no new blocks.
struct ObjectStorageStats {
  std::size_t heapBlocks = 0;
  std::size_t liveBlocks = 0;
};
ObjectStorageStats GetObjectStorageStats();

// Readable name of a type, without the namespace when it has none ("SaveManager").
template <class T>
constexpr std::string_view TypeName() {
  std::string_view p = __PRETTY_FUNCTION__;
  auto start = p.find("T = ") + 4;
  auto end = p.find_first_of(";]", start);
  return p.substr(start, end - start);
}

// The simple name: the last component of the qualified name.
template <class T>
constexpr std::string_view SimpleTypeName() {
  std::string_view full = TypeName<T>();
  auto pos = full.rfind("::");
  return pos == std::string_view::npos ? full : full.substr(pos + 2);
}

}  // namespace eng
