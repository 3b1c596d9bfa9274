#include "bot/pointer_driver.h"

#include "engine/engine.h"
#include "engine/ui.h"

namespace bot {

void PointerDriver::Steer(glm::vec2 worldDirection) {
  const float len = glm::length(worldDirection);
  wish_ = len > 1e-6f ? worldDirection / len : glm::vec2(0.0f);
}

void PointerDriver::Tap(glm::vec2 screenPoint) {
  tapPoint_ = screenPoint;
  tap_ = TapPhase::Release;
  wish_ = glm::vec2(0.0f);
}

glm::vec2 PointerDriver::SteeringAnchor() const {
  eng::Overlay& overlay = eng::Engine::Get().overlay();
  const glm::vec2 size = overlay.screenSize();
  // The centre first, then points around it; the drag must stay on the screen too.
  static constexpr glm::vec2 kCandidates[] = {{0.5f, 0.5f}, {0.5f, 0.3f}, {0.5f, 0.7f}, {0.3f, 0.5f},
                                             {0.7f, 0.5f}, {0.3f, 0.3f}, {0.7f, 0.7f}, {0.5f, 0.15f}};
  for (glm::vec2 c : kCandidates) {
    const glm::vec2 p = c * size;
    if (overlay.ButtonAt(p) == nullptr) return p;
  }
  return size * 0.5f;
}

void PointerDriver::Apply(bool joystickHeld) {
  switch (tap_) {
    case TapPhase::Release:
      // Lift the finger first, so that the press below is a new one.
      tap_ = TapPhase::Press;
      steering_ = false;
      if (sample_.held) {
        sample_.held = false;
        break;
      }
      [[fallthrough]];
    case TapPhase::Press:
      tap_ = TapPhase::Up;
      sample_ = {true, tapPoint_};
      break;
    case TapPhase::Up:
      tap_ = TapPhase::None;
      sample_ = {false, tapPoint_};
      ++taps_;
      break;
    case TapPhase::None:
      if (wish_ == glm::vec2(0.0f) || (steering_ && sample_.held && !joystickHeld)) {
        steering_ = false;
        sample_.held = false;
      } else if (!steering_ || !sample_.held) {
        // The press frame: the joystick puts its base here; it steers from the next frame.
        steering_ = true;
        anchor_ = SteeringAnchor();
        sample_ = {true, anchor_};
      } else {
        sample_ = {true, anchor_ + wish_ * kDragPixels};
      }
      break;
  }
  eng::Input::SetPointer(sample_.held, sample_.position);
}

}  // namespace bot
