#pragma once
// Turns what the bot wants into pointer samples, as a finger on the screen would make them:
// walking is a press on the screen followed by a drag of the floating joystick's knob in the
// wished direction (world x is screen x, world z is screen y), stopping is a release, and
// clicking a button is a release of any drag, a press on the button and a release on it.
//
// One sample is fed per frame, before the frame is stepped (Apply), through the engine's live
// pointer, which is exactly where the window front-end puts the mouse.
#include <glm/glm.hpp>

#include <cstdint>

#include "engine/input.h"

namespace bot {

class PointerDriver {
 public:
  // How far from the press the knob is dragged, in pixels. The joystick's direction has unit
  // length whatever the distance, so any offset past its dead length walks at full speed.
  static constexpr float kDragPixels = 80.0f;

  // Steer in a world direction (x, z); a zero vector stops (the pointer is released).
  void Steer(glm::vec2 worldDirection);
  void Stop() { Steer(glm::vec2(0.0f)); }
  // Clicks the screen point: the click lands within the next three frames; steering resumes
  // only after it.
  void Tap(glm::vec2 screenPoint);
  // A click is still on its way.
  bool tapping() const { return tap_ != TapPhase::None; }
  // Frames whose sample produced a click release (for tests and the report).
  uint64_t taps() const { return taps_; }

  // Sets the pointer sample for the frame about to be stepped. `joystickHeld`: the joystick
  // still holds the press made for steering; when the game let it go (a camera tour takes over),
  // the finger is lifted and presses anew, as a person would.
  void Apply(bool joystickHeld = true);
  const eng::PointerSample& last() const { return sample_; }

 private:
  enum class TapPhase { None, Release, Press, Up };
  // A point to press on for steering: the screen centre, or another point nearby when a button
  // lies there (a press that began on a button could click it on release).
  glm::vec2 SteeringAnchor() const;

  glm::vec2 wish_{0.0f};
  glm::vec2 anchor_{0.0f};
  bool steering_ = false;  // a steering press is in progress
  TapPhase tap_ = TapPhase::None;
  glm::vec2 tapPoint_{0.0f};
  uint64_t taps_ = 0;
  eng::PointerSample sample_;
};

}  // namespace bot
