/*
 * Gives routines their frame memory, their handling of exceptions and yields, and the waits they
 * can co_await. Each await_suspend, like a co_yield, only fills in the wait record in the
 * routine's own promise and stamps it with the current frame; the scheduler reads that record to
 * decide when to resume. A Routine owns its frame until it is moved from or released.
 */
#include "engine/routine.h"

#include <exception>

#include "block_pool.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace eng {

namespace {
BlockPool& RoutineFramePool() {
  // Each thread has its own pool, so a block goes to the pool of the thread that frees it.
  thread_local BlockPool p;
  return p;
}
}  // namespace

void* RoutineFrameAlloc(std::size_t size) { return RoutineFramePool().Allocate(size); }
void RoutineFrameFree(void* ptr, std::size_t size) { RoutineFramePool().Free(ptr, size); }

void ReserveRoutineFrames(std::size_t count) {
  for (std::size_t bytes = BlockPool::kClassSize; bytes <= kReservedFrameBytes; bytes += BlockPool::kClassSize)
    RoutineFramePool().Reserve(bytes, count);
}

RoutinePoolStats GetRoutinePoolStats() {
  const BlockPool& p = RoutineFramePool();
  return {p.heapAllocations(), p.live()};
}

void Routine::promise_type::unhandled_exception() {
  try {
    // Rethrown only to learn its type; the coroutine then goes on to its final suspend point and
    // resume() returns normally.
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
    // Two holders of one frame would destroy it twice.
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
  // With n = 3 set in frame 10, the count falls to 2, 1 and 0 in frames 11, 12 and 13, and the
  // routine goes on in 13.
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
