#pragma once
// Callbacks that can be taken away again. Registries here remove "the last-added entry of that
// callback", and std::function has no equality, so a callback carries an identity: copies of one
// Action are the same callback; two Bind()s of one object and member function are the same
// callback, and so are two Actions of one plain function (as delegates compare).
//
// ActionList is the ordered multicast list built on it: one entry per registration, dispatch over
// the list as it stood when the dispatch began.
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

template <class... Args>
class Action {
 public:
  Action() = default;
  Action(std::nullptr_t) {}

  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, Action> &&
             !std::is_same_v<std::remove_cvref_t<F>, std::nullptr_t> &&
             std::is_invocable_r_v<void, std::decay_t<F>&, Args...>)
  Action(F&& f) : impl_(std::make_shared<Functor<std::decay_t<F>>>(std::forward<F>(f))) {}

  // A member function of obj; equal to every other binding of the same object and method.
  template <class T, class M>
  static Action Bind(T* obj, M method) {
    Action a;
    a.impl_ = std::make_shared<Member<T, M>>(obj, method);
    return a;
  }

  void operator()(Args... args) const {
    if (impl_) impl_->Call(args...);
  }
  explicit operator bool() const { return impl_ != nullptr; }

  friend bool operator==(const Action& a, const Action& b) {
    if (a.impl_ == b.impl_) return true;
    if (!a.impl_ || !b.impl_) return false;
    return a.impl_->Same(*b.impl_);
  }

 private:
  struct Impl {
    virtual ~Impl() = default;
    virtual void Call(Args... args) = 0;
    virtual bool Same(const Impl& other) const = 0;
  };

  template <class F>
  struct Functor final : Impl {
    template <class G>
    explicit Functor(G&& g) : f(std::forward<G>(g)) {}
    void Call(Args... args) override { f(args...); }
    bool Same(const Impl& other) const override {
      if constexpr (std::is_pointer_v<F> && std::is_function_v<std::remove_pointer_t<F>>) {
        auto* o = dynamic_cast<const Functor*>(&other);
        return o && o->f == f;
      } else {
        return this == &other;
      }
    }
    F f;
  };

  template <class T, class M>
  struct Member final : Impl {
    Member(T* o, M m) : obj(o), method(m) {}
    void Call(Args... args) override { (obj->*method)(args...); }
    bool Same(const Impl& other) const override {
      auto* o = dynamic_cast<const Member*>(&other);
      return o && o->obj == obj && o->method == method;
    }
    T* obj;
    M method;
  };

  std::shared_ptr<Impl> impl_;
};

template <class... Args>
class ActionList {
 public:
  ActionList() = default;
  // A copy carries the entries only, never a dispatch in progress.
  ActionList(const ActionList& o) : entries_(o.entries_) {}
  ActionList& operator=(const ActionList& o) {
    entries_ = o.entries_;
    return *this;
  }
  ActionList(ActionList&& o) noexcept : entries_(std::move(o.entries_)) {}
  ActionList& operator=(ActionList&& o) noexcept {
    entries_ = std::move(o.entries_);
    return *this;
  }

  // Appends one entry, even when the callback is already present.
  void Add(Action<Args...> action) { entries_.push_back(std::move(action)); }

  // Takes away the last-added entry of that callback; false (and no change) when it is absent.
  bool Remove(const Action<Args...>& action) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (*it == action) {
        entries_.erase(std::next(it).base());
        return true;
      }
    }
    return false;
  }

  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  void Clear() { entries_.clear(); }

  // Calls every entry in registration order over a snapshot, so a callback that adds or removes
  // entries changes the next dispatch only. The outermost dispatch reuses one buffer, so a
  // steady per-frame dispatch allocates nothing; a nested one takes its own copy.
  void Invoke(Args... args) {
    if (depth_ > 0) {
      std::vector<Action<Args...>> copy = entries_;
      DepthGuard guard(depth_);
      for (auto& a : copy) a(args...);
      return;
    }
    scratch_.assign(entries_.begin(), entries_.end());
    DepthGuard guard(depth_);
    ScratchGuard release(scratch_);
    for (auto& a : scratch_) a(args...);
  }

 private:
  struct DepthGuard {
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    int& depth;
  };
  // Drops the snapshot's references afterwards (keeping the capacity), so a removed callback's
  // captures do not live on until the next dispatch.
  struct ScratchGuard {
    explicit ScratchGuard(std::vector<Action<Args...>>& s) : scratch(s) {}
    ~ScratchGuard() { scratch.clear(); }
    ScratchGuard(const ScratchGuard&) = delete;
    ScratchGuard& operator=(const ScratchGuard&) = delete;
    std::vector<Action<Args...>>& scratch;
  };

  std::vector<Action<Args...>> entries_;
  std::vector<Action<Args...>> scratch_;
  int depth_ = 0;
};
