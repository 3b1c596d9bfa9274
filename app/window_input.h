#pragma once
// Turns the window's events into the engine's pointer and app-pause events. Kept apart from
// SDL so that tests can feed it events and watch what the engine sees.
#include <glm/vec2.hpp>

namespace eng {
class Engine;
}

namespace app {

class WindowInput {
 public:
  explicit WindowInput(eng::Engine& engine);

  // Call once per frame before the window's events: delivers a release held back from the
  // previous frame (a press and a release in one frame would otherwise cancel out unseen).
  void BeginFrame();

  // Positions are in the engine's pointer space (pixels, origin bottom-left).
  void Press(glm::vec2 position);
  void Release(glm::vec2 position);
  void Move(bool held, glm::vec2 position);

  // The app is paused while the window has lost focus or is minimised; the engine hears of
  // each change once.
  void SetFocused(bool focused);
  void SetMinimised(bool minimised);
  bool paused() const { return paused_; }

 private:
  void UpdatePause();

  eng::Engine& engine_;
  bool focusLost_ = false;
  bool minimised_ = false;
  bool paused_ = false;
  bool pressedThisFrame_ = false;
  bool releasePending_ = false;
  glm::vec2 releasePosition_{0.0f};
};

}  // namespace app
