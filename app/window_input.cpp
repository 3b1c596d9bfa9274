#include "window_input.h"

#include "engine/engine.h"
#include "engine/input.h"

namespace app {

WindowInput::WindowInput(eng::Engine& engine) : engine_(engine) {}

void WindowInput::BeginFrame() {
  pressedThisFrame_ = false;
  if (releasePending_) {
    releasePending_ = false;
    eng::Input::SetPointer(false, releasePosition_);
  }
}

void WindowInput::Press(glm::vec2 position) {
  pressedThisFrame_ = true;
  releasePending_ = false;
  eng::Input::SetPointer(true, position);
}

void WindowInput::Release(glm::vec2 position) {
  if (pressedThisFrame_) {
    releasePending_ = true;
    releasePosition_ = position;
    return;
  }
  eng::Input::SetPointer(false, position);
}

void WindowInput::Move(bool held, glm::vec2 position) {
  // A press made this frame stays visible to the engine this frame, and after a release the
  // pointer stays where it was let go until that release is delivered.
  if (releasePending_) return;
  eng::Input::SetPointer(held || pressedThisFrame_, position);
}

void WindowInput::SetFocused(bool focused) {
  focusLost_ = !focused;
  UpdatePause();
}

void WindowInput::SetMinimised(bool minimised) {
  minimised_ = minimised;
  UpdatePause();
}

void WindowInput::UpdatePause() {
  const bool paused = focusLost_ || minimised_;
  if (paused != paused_) {
    paused_ = paused;
    if (paused) {
      // A button held while the window goes away would leave the joystick stuck down.
      releasePending_ = false;
      eng::Input::SetPointer(false, engine_.pointer().position);
    }
  }
  // Only the background is the app's pause: a second in another window is not a return from
  // the background, and must not bring an app-open ad, end the analytics session or save.
  if (minimised_ == background_) return;
  background_ = minimised_;
  engine_.SendApplicationPause(background_);
}

}  // namespace app
