#pragma once
// A callable kept inside the object that holds it, never on the heap: for callbacks that are set
// over and over in steady play (a tween's completion). It holds any callable of up to kCapacity
// bytes (a few pointers or Refs, or a std::function); a larger one does not compile. Move-only;
// moving leaves the source empty. Empty: calling does nothing.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace eng {

class SmallCallback {
 public:
  static constexpr std::size_t kCapacity = 48;

  SmallCallback() = default;
  SmallCallback(std::nullptr_t) {}
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, SmallCallback> &&
                                              std::is_invocable_r_v<void, std::decay_t<F>&>>>
  SmallCallback(F&& f) {  // NOLINT(google-explicit-constructor): a callable stands for it
    using Fn = std::decay_t<F>;
    static_assert(sizeof(Fn) <= kCapacity, "the callback captures too much: capture a pointer or a Ref instead");
    static_assert(alignof(Fn) <= alignof(std::max_align_t), "the callback is over-aligned");
    static_assert(std::is_nothrow_move_constructible_v<Fn>, "the callback must move without throwing");
    if constexpr (std::is_pointer_v<Fn> || std::is_member_pointer_v<Fn>) {
      if (f == nullptr) return;
    } else if constexpr (std::is_constructible_v<bool, const Fn&>) {
      if (!static_cast<bool>(f)) return;  // an empty std::function stays empty
    }
    ::new (static_cast<void*>(storage_)) Fn(std::forward<F>(f));
    ops_ = &kOps<Fn>;
  }
  SmallCallback(SmallCallback&& o) noexcept { MoveFrom(o); }
  SmallCallback& operator=(SmallCallback&& o) noexcept {
    if (this != &o) {
      Reset();
      MoveFrom(o);
    }
    return *this;
  }
  SmallCallback& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }
  SmallCallback(const SmallCallback&) = delete;
  SmallCallback& operator=(const SmallCallback&) = delete;
  ~SmallCallback() { Reset(); }

  explicit operator bool() const { return ops_ != nullptr; }
  void operator()() {
    if (ops_) ops_->call(storage_);
  }

 private:
  struct Ops {
    void (*call)(void*);
    void (*move)(void* to, void* from);  // move-constructs at `to`, destroys `from`
    void (*destroy)(void*);
  };
  template <class Fn>
  static constexpr Ops kOps = {
      [](void* p) { (*static_cast<Fn*>(p))(); },
      [](void* to, void* from) {
        ::new (to) Fn(std::move(*static_cast<Fn*>(from)));
        static_cast<Fn*>(from)->~Fn();
      },
      [](void* p) { static_cast<Fn*>(p)->~Fn(); },
  };

  void Reset() {
    if (ops_) ops_->destroy(storage_);
    ops_ = nullptr;
  }
  void MoveFrom(SmallCallback& o) {
    if (!o.ops_) return;
    o.ops_->move(storage_, o.storage_);
    ops_ = o.ops_;
    o.ops_ = nullptr;
  }

  alignas(std::max_align_t) unsigned char storage_[kCapacity];
  const Ops* ops_ = nullptr;
};

}  // namespace eng
