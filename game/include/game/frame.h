#pragma once
// One frame as the session hands it to its readers after the step: what happened during it (the
// level's events, in the order raised) and the few facts about the frame itself that readers
// would otherwise each find out on their own.
#include <cstdint>
#include <span>

#include "framework/level_event.h"

namespace game {

struct Frame {
  std::span<const LevelEvent> events;  // valid until the next frame starts
  uint64_t index = 0;                  // frames advanced by the session, this one included
  float unscaledDeltaTime = 0.0f;      // the frame's length
  double time = 0.0;                   // game time at the frame's end
  double gameTimeStepped = 0.0;        // game time the frame advanced (0 while an ad covers the game)
  bool covered = false;                // a full-screen ad covered the game when the frame began
  bool sceneLoaded = false;            // a scene was loaded at the frame's end
};

// Reads each frame after its step (the report's recorder, the stall detector, the bot's view).
class FrameReader {
 public:
  virtual ~FrameReader() = default;
  virtual void Read(const Frame& frame) = 0;
};

// Feeds the pointer for the frame about to be stepped (the bot); the player's own input comes
// through the engine's live pointer instead.
class FrameInput {
 public:
  virtual ~FrameInput() = default;
  virtual void BeforeStep() = 0;
};

}  // namespace game
