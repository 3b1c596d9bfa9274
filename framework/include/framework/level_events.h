#pragma once
// The level's event stream: while a frame runs, the game's components append what happens
// (LevelEvent) here; after the frame the game session hands the whole frame's list to its
// readers (effects and sounds, the report's recorder, the stall detector) and clears it. The
// shape is a physics engine's contact arrays after a step: nobody is called back during the
// frame, so a reader sees a finished frame and cannot disturb it, and nobody needs to walk the
// scene or compare it with the last frame to learn what changed.
//
// Not the event center: that hub calls its listeners at once, inside the frame, with a boxed
// argument; this is a plain array read after the frame.
//
// The storage is reserved once and reused, so a steady frame allocates nothing. A frame that
// raises more than kMaxPerFrame events (only when nobody clears the buffer: a test stepping the
// engine by hand) drops the rest and says so once in the log, instead of growing for ever.
//
// Main thread only: the one event that arrives on another thread (an ad's reward) reaches the
// game through the main-thread queue first.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "framework/base_manager.h"
#include "framework/level_event.h"

class LevelEvents : public BaseManager<LevelEvents> {
 public:
  static constexpr size_t kReserved = 256;
  static constexpr size_t kMaxPerFrame = 1u << 16;

  LevelEvents();

  // Appends an event; nothing while a Quiet scope is open.
  void Raise(const LevelEvent& event);
  static void Add(const LevelEvent& event) { GetInstance()->Raise(event); }

  // The events raised since the last Clear, in the order they were raised.
  std::span<const LevelEvent> events() const { return events_; }
  // Events raised since the buffer was made (dropped and quiet ones not counted).
  uint64_t raisedTotal() const { return raisedTotal_; }
  size_t dropped() const { return dropped_; }
  void Clear();

  // What is restored rather than done (a level replaying its saved purchases at its start)
  // raises nothing while one of these is open.
  class Quiet {
   public:
    Quiet() { ++GetInstance()->quiet_; }
    ~Quiet() { --GetInstance()->quiet_; }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;
  };

 private:
  std::vector<LevelEvent> events_;
  uint64_t raisedTotal_ = 0;
  size_t dropped_ = 0;
  int quiet_ = 0;
  bool warned_ = false;
};
