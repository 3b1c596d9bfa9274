#pragma once
// The routine scheduler: every started routine in one slot map (index + generation), resumed
// once per frame in start order. Stopping a routine, asking whether it runs and reading its
// value go straight to its slot; stopping by owner or name walks the routines in start order.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/slot_map.h"

namespace eng {

class Component;

class RoutineScheduler {
 public:
  RoutineScheduler();
  // Frees every coroutine frame still held.
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs `r` (valid, of an active owner) at once up to its first wait; the handle reads as
  // stopped if it ran to its end.
  RoutineHandle Start(Component* owner, Routine r, std::string_view name);
  void Stop(RoutineHandle h);
  void StopNamed(const Component* owner, std::string_view name);
  void StopAllOf(const Component* owner);
  bool Running(RoutineHandle h) const;
  float Value(RoutineHandle h) const;
  size_t count() const;

  // Resumes, in start order, every routine started before this call whose wait is over;
  // routines started meanwhile wait for the next frame.
  // Most frames have no routine at all: that is a compare here.
  void Run(uint64_t frame, float deltaTime, float unscaledDeltaTime) {
    if (!order_.empty()) RunAll(frame, deltaTime, unscaledDeltaTime);
  }

 private:
  struct Slot {
    Component* owner = nullptr;
    Handle ownerHandle{};
    std::string name;
    Routine::handle_type h{};
    bool dead = false;
    bool running = false;  // inside resume(): its frame is freed when it comes back
  };
  // Marks a slot stopped; the frame goes now unless the routine is the one running.
  void Kill(Slot& s);
  void RunAll(uint64_t frame, float deltaTime, float unscaledDeltaTime);

  SlotMap<Slot> slots_;
  std::vector<SlotId> order_;  // live and just-stopped routines, in start order
  bool sweep_ = false;         // some routine in order_ has ended: the next Run drops it
};

}  // namespace eng
