#include "engine/routine.h"

#include <array>
#include <exception>
#include <new>

#include "engine/engine.h"
#include "engine/log.h"

namespace eng {

namespace {
// Size classes of 64 bytes up to 2 KiB; larger frames go straight to the heap.
constexpr std::size_t kClass = 64;
constexpr std::size_t kClasses = 32;

struct FreeBlock {
  FreeBlock* next;
};

struct Pool {
  std::array<FreeBlock*, kClasses> heads{};
  RoutinePoolStats stats;
};
Pool& pool() {
  thread_local Pool p;
  return p;
}
std::size_t ClassOf(std::size_t n) { return (n + kClass - 1) / kClass; }
}  // namespace

void* RoutineFrameAlloc(std::size_t size) {
  Pool& p = pool();
  ++p.stats.liveFrames;
  std::size_t c = ClassOf(size);
  if (c == 0 || c > kClasses) {
    ++p.stats.heapAllocations;
    return ::operator new(size);
  }
  if (FreeBlock* b = p.heads[c - 1]) {
    p.heads[c - 1] = b->next;
    return b;
  }
  ++p.stats.heapAllocations;
  return ::operator new(c * kClass);
}

void RoutineFrameFree(void* ptr, std::size_t size) {
  if (!ptr) return;
  Pool& p = pool();
  --p.stats.liveFrames;
  std::size_t c = ClassOf(size);
  if (c == 0 || c > kClasses) {
    ::operator delete(ptr);
    return;
  }
  auto* b = static_cast<FreeBlock*>(ptr);
  b->next = p.heads[c - 1];
  p.heads[c - 1] = b;
}

RoutinePoolStats GetRoutinePoolStats() { return pool().stats; }

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error("routine raised: {}", e.what());
  } catch (...) {
    Log::Error("routine raised an unknown exception");
  }
}

std::suspend_always Routine::promise_type::yield_value(float v) {
  current = v;
  wait.kind = WaitKind::NextFrame;
  wait.setFrame = Engine::Get().frameCount();
  return {};
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

namespace {
void SetWait(Routine::handle_type h, WaitKind k) {
  auto& w = h.promise().wait;
  w.kind = k;
  w.setFrame = Engine::Get().frameCount();
}
}  // namespace

void NextFrame::await_suspend(Routine::handle_type h) const noexcept { SetWait(h, WaitKind::NextFrame); }

void Frames::await_suspend(Routine::handle_type h) const noexcept {
  SetWait(h, WaitKind::Frames);
  h.promise().wait.frames = n < 1 ? 1 : n;
}

void Seconds::await_suspend(Routine::handle_type h) const noexcept {
  SetWait(h, WaitKind::Seconds);
  h.promise().wait.remaining = seconds;
}

void RealSeconds::await_suspend(Routine::handle_type h) const noexcept {
  SetWait(h, WaitKind::RealSeconds);
  h.promise().wait.remaining = seconds;
}

void WaitUntil::await_suspend(Routine::handle_type h) {
  SetWait(h, WaitKind::Until);
  h.promise().wait.until = std::move(predicate);
}

}  // namespace eng
