#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"

namespace eng {

class GameObject;
class Transform;
class Collider;

// Which per-frame hooks a component class overrides; only those land on the hook lists.
enum HookBits : uint32_t {
  kHookUpdate = 1u << 0,
  kHookLateUpdate = 1u << 1,
  kHookFixedUpdate = 1u << 2,
  kHookTriggerStay = 1u << 3,
  kHookTriggerExit = 1u << 4,
  kHookAppPause = 1u << 5,
  kHookAppQuit = 1u << 6,
};

class Component;
struct HookEntry;

// Calls the hook of the component at `from` and of the entries after it that hold the same class
// (a run: consecutive entries with the same `run`), and returns the first entry it did not visit;
// nullptr stops the walk at `from` (the list's end, or a place where a component joins, see
// Engine::RunHookList).
using HookRun = const HookEntry* (*)(const HookEntry* from);

// An entry of a frame hook list. One that can no longer run is emptied in place: `c` null and
// `run` the engine's skip, so a walk passes it without asking, and compaction drops it. The list
// ends in an entry whose run stops the walk, so a run only compares the next entry's `run` with
// its own.
struct HookEntry {
  Component* c;
  HookRun run;
  uint64_t serial;  // the component's place in the hook order, kept when emptied: the sort key
};

// The frame hooks of one component class as runs over a hook list: a loop with the class's own
// hook inside (no call through the class's table of virtual functions, and the compiler may put
// a short hook's body in the loop), so many components of one class started one after another
// cost little more than their hooks' bodies. HookCallsOf<T> makes them for the class
// AddComponent made.
struct HookCalls {
  HookRun update;
  HookRun lateUpdate;
  HookRun fixedUpdate;
};

namespace detail {
#ifndef NDEBUG
void CheckListed(const Component* c);  // a listed component must be able to run
#endif
}  // namespace detail

class Component : public Object {
 public:
  ~Component() override;

  // Component storage comes from a pool of blocks and is reused after a destroy, so steady play
  // (items made and destroyed all the time) does not reach the heap.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;

  // A disabled component gets no per-frame hooks; its routines keep running (as they do for
  // a disabled behaviour on an active object).
  bool enabled() const { return enabled_; }
  void set_enabled(bool e);
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  // --- Timed routines ---
  RoutineHandle StartRoutine(Routine r, std::string_view name = {});
  // Starts the routine registered under this name with DefineRoutine.
  RoutineHandle StartRoutine(std::string_view name);
  void StopRoutine(RoutineHandle h);
  void StopRoutine(std::string_view name);  // every running routine of this name
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineHandle h) const;
  // The value a running routine last published with co_yield.
  float RoutineValue(RoutineHandle h) const;

  void DefineRoutine(std::string_view name, std::function<Routine()> factory);
  // Delayed method calls by name: the method must be registered with DefineMethod.
  void DefineMethod(std::string_view name, std::function<void()> method);
  void Invoke(std::string_view method, float delaySeconds);
  void CancelInvoke(std::string_view method);

  uint32_t hookMask() const { return hooks_; }
  // The number of this component's class (ComponentTypeId), 0 for one not made by AddComponent.
  uint32_t componentTypeId() const { return typeId_; }
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

  // A component with nothing to do leaves the frame hook lists (update, late update, fixed
  // update) with Sleep and comes back with Wake, in its old place in the hook order. Sleeping
  // costs nothing per frame; routines, trigger hooks and app events run as before. A component
  // that sleeps must be woken by whatever gives it work again (a timer is a routine).
  void Sleep();
  void Wake();
  bool sleeping() const { return sleeping_; }

  // --- Hooks, called by the engine ---
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class Engine;
  friend class ObjectRegistry;
  friend class PhysicsWorld;  // asks whether colliders take part, many times a step
  GameObject* gameObject_ = nullptr;
  const HookCalls* calls_ = nullptr;  // set when attached
  uint32_t hooks_ = 0;
  uint32_t typeId_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool pendingDestroy_ = false;
  bool destroyed_ = false;
  bool sleeping_ = false;
  uint8_t listed_ = 0;       // the frame hook lists (their HookBits) that hold this component
  uint64_t hookSerial_ = 0;  // its place in the hook order, from its first start; 0: not yet
  struct Named {
    std::string name;
    std::function<Routine()> routine;
    std::function<void()> method;
  };
  std::vector<Named> named_;
  const Named* FindNamed(std::string_view n) const;
};

// Component classes are numbered from 1 on first use, so that a lookup by type compares numbers
// instead of asking the run-time type system. Scene objects live on the main thread; so do these
// numbers and what ComponentAs learns.
uint32_t NextComponentTypeId();
template <class T>
uint32_t ComponentTypeId() {
  static const uint32_t id = NextComponentTypeId();
  return id;
}

namespace detail {
// For the class T: which component classes (by number) are a T: 0 not asked yet, 1 yes, 2 no.
// The first kFixed numbers (more than a game has classes) live in static storage, so that
// learning an answer in play allocates nothing; the rest in a list.
template <class T>
struct ComponentKinship {
  static constexpr uint32_t kFixed = 256;
  static inline std::array<uint8_t, kFixed> known{};
  static inline std::vector<uint8_t> more;
  static uint8_t Known(uint32_t id) {
    if (id < kFixed) return known[id];
    return id - kFixed < more.size() ? more[id - kFixed] : 0;
  }
  static uint8_t Learn(Component* c) {
    const uint32_t id = c->componentTypeId();
    const uint8_t answer = dynamic_cast<T*>(c) ? 1 : 2;
    if (id == 0) return answer;
    if (id < kFixed) {
      known[id] = answer;
    } else {
      if (id - kFixed >= more.size()) more.resize(id - kFixed + 1, 0);
      more[id - kFixed] = answer;
    }
    return answer;
  }
};
// For an interface T beside Component: per component class (by number), whether it is a T and,
// if so, how far its T part lies from its Component part. Both are fixed for the class made, so
// the runtime is asked once per class.
template <class T>
struct CrossKinship {
  struct Answer {
    uint8_t known = 0;  // 0 not asked yet, 1 yes, 2 no
    std::ptrdiff_t offset = 0;
  };
  static inline std::vector<Answer> known;
  static T* Of(Component* c) {
    const uint32_t id = c->componentTypeId();
    if (id != 0 && id < known.size() && known[id].known != 0)
      return known[id].known == 1 ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + known[id].offset) : nullptr;
    T* t = dynamic_cast<T*>(c);
    if (id == 0) return t;
    if (id >= known.size()) known.resize(id + 1);
    known[id] = t ? Answer{1, reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c)} : Answer{2, 0};
    return t;
  }
};
}  // namespace detail

// The component as a T, or nullptr: what dynamic_cast<T*> gives. The component's own class is a
// compare; any other pair of classes is asked of dynamic_cast once and then looked up.
template <class T>
T* ComponentAs(Component* c) {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<U, Component>) {
    return c;
  } else if constexpr (!std::is_base_of_v<Component, U>) {
    return detail::CrossKinship<U>::Of(c);  // an interface beside Component
  } else {
    const uint32_t id = c->componentTypeId();
    if (id == ComponentTypeId<U>()) return static_cast<U*>(c);
    uint8_t answer = id != 0 ? detail::ComponentKinship<U>::Known(id) : 0;
    if (answer == 0) answer = detail::ComponentKinship<U>::Learn(c);
    return answer == 1 ? static_cast<U*>(c) : nullptr;
  }
}

// T's own frame hooks, called by name (T is the class the object was made as, so this is the
// final override); the base's empty hook where T has none (such a hook is never listed). Each
// entry is read after the hooks before it ran, so an entry emptied by one of them, or one before
// which a component joins, ends the run (its `run` is no longer this one).
template <class T>
struct HookCallsOf {
  enum Hook { kUpdate, kLateUpdate, kFixedUpdate };
  template <Hook H>
  static const HookEntry* Run(const HookEntry* p) {
    constexpr HookRun self = &Run<H>;
    do {
      T* t = static_cast<T*>(p->c);
#ifndef NDEBUG
      detail::CheckListed(t);
#endif
      if constexpr (H == kUpdate) t->T::Update();
      if constexpr (H == kLateUpdate) t->T::LateUpdate();
      if constexpr (H == kFixedUpdate) t->T::FixedUpdate();
      ++p;
    } while (p->run == self);
    return p;
  }
  static constexpr HookCalls kCalls{&Run<kUpdate>, &Run<kLateUpdate>, &Run<kFixedUpdate>};
};

template <class T>
constexpr uint32_t HookMaskOf() {
  static_assert(std::is_base_of_v<Component, T>);
  uint32_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kHookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)>) m |= kHookTriggerStay;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)>) m |= kHookTriggerExit;
  if constexpr (!std::is_same_v<decltype(&T::OnApplicationPause), void (Component::*)(bool)>) m |= kHookAppPause;
  if constexpr (!std::is_same_v<decltype(&T::OnApplicationQuit), void (Component::*)()>) m |= kHookAppQuit;
  return m;
}

}  // namespace eng
