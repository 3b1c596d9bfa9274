#pragma once
// Generational handles: every engine object owns a slot in one process-wide table; destroying
// the object bumps the slot's generation, so every Ref to it reads as empty from then on, even
// a Ref kept in a static field that outlives the engine instance that made the object.
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace eng {

struct Handle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live object
};

// The table's storage as Alive reads it; mirrored after every growth so that Alive is inline.
struct HandleSlots {
  uint32_t* generations = nullptr;
  uint32_t size = 0;
};

class HandleTable {
 public:
  static Handle Acquire();
  static void Release(Handle h);
  // Room for `count` more live handles than there are now, taken at once (a level's load), so
  // that handing them out and taking them back during play allocates nothing.
  static void Reserve(size_t count);
  // Inline: every Ref read goes through it.
  static bool Alive(Handle h) {
    const HandleSlots& s = slots_;
    return h.index != 0 && h.index < s.size && s.generations[h.index] == h.generation;
  }

 private:
  static inline HandleSlots slots_;
  friend struct HandleTableAccess;
};

class Object;

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Reset(p); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : ptr_(o.ptr_), handle_(o.handle_) {}

  Ref& operator=(T* p) {
    Reset(p);
    return *this;
  }
  Ref& operator=(std::nullptr_t) {
    ptr_ = nullptr;
    handle_ = {};
    return *this;
  }

  T* get() const { return ptr_ && HandleTable::Alive(handle_) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  // A destroyed target compares equal to an empty Ref.
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  template <class U>
  friend class Ref;
  void Reset(T* p);
  T* ptr_ = nullptr;
  Handle handle_{};
};

}  // namespace eng
