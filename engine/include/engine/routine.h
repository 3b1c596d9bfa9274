#pragma once
// Timed routines: C++20 coroutines owned by a component and resumed by the engine once per frame
// (or after a wait). Starting one runs it at once up to its first wait. Frames come from a
// size-class pool, so starting routines in steady play does not reach the heap.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/slot_map.h"

namespace eng {

class Component;

// Pool for coroutine frames (main thread only).
void* RoutineFrameAlloc(std::size_t size);
void RoutineFrameFree(void* p, std::size_t size);
struct RoutinePoolStats {
  std::size_t heapAllocations = 0;  // blocks taken from the heap so far
  std::size_t liveFrames = 0;
};
RoutinePoolStats GetRoutinePoolStats();
// Makes sure `count` frames of each small size (up to kReservedFrameBytes) are free, so that the
// first routines of play do not reach the heap.
inline constexpr std::size_t kReservedFrameBytes = 256;
void ReserveRoutineFrames(std::size_t count);

enum class WaitKind : uint8_t { None, NextFrame, Frames, Seconds, RealSeconds, Until };

struct WaitState {
  WaitKind kind = WaitKind::None;
  int frames = 0;        // Frames: frames still to skip
  float remaining = 0;   // Seconds / RealSeconds: time still to wait
  uint64_t setFrame = 0; // frame in which the wait began
  std::function<bool()> until;
};

class Routine {
 public:
  struct promise_type {
    WaitState wait;
    float current = 0;  // last value published with co_yield

    Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    // co_yield v: publish v as the routine's current value and wait one frame.
    std::suspend_always yield_value(float v);

    static void* operator new(std::size_t n) { return RoutineFrameAlloc(n); }
    static void operator delete(void* p, std::size_t n) { RoutineFrameFree(p, n); }
  };
  using handle_type = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(handle_type h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  handle_type release() {
    auto h = h_;
    h_ = {};
    return h;
  }
  bool valid() const { return static_cast<bool>(h_); }

 private:
  handle_type h_;
};

// Awaitables. Each one suspends the routine; the scheduler resumes it when its wait is over.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::handle_type h) const noexcept;
  void await_resume() const noexcept {}
};
struct Frames {  // skip n frames (n >= 1)
  int n = 1;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::handle_type h) const noexcept;
  void await_resume() const noexcept {}
};
struct Seconds {  // game time: scaled, frozen while the time scale is 0
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::handle_type h) const noexcept;
  void await_resume() const noexcept {}
};
struct RealSeconds {  // unscaled time
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::handle_type h) const noexcept;
  void await_resume() const noexcept {}
};
struct WaitUntil {  // checked once per frame
  std::function<bool()> predicate;
  bool await_ready() const { return predicate && predicate(); }
  void await_suspend(Routine::handle_type h);
  void await_resume() const noexcept {}
};

// Identifies a started routine: a slot of the scheduler and its generation, so stopping one or
// asking whether it runs is O(1); stays harmless after the routine ends.
struct RoutineHandle {
  SlotId id;
  explicit operator bool() const { return static_cast<bool>(id); }
  friend bool operator==(RoutineHandle a, RoutineHandle b) { return a.id == b.id; }
};

}  // namespace eng
