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

  // The game stops while the window has lost focus or is minimised (the front-end steps no
  // frame). Only going to the background counts as the app's pause, which the engine hears of
  // once per change (saves, the analytics session, an app-open ad on return): the window
  // minimised, the phone's app sent away, the browser's page hidden (another tab, the browser
  // minimised). A focus change alone, another window or the page's blur, pauses the game and
  // nothing else.
  void SetFocused(bool focused);
  void SetMinimised(bool minimised);
  bool paused() const { return paused_; }
  bool background() const { return background_; }

 private:
  void UpdatePause();

  eng::Engine& engine_;
  bool focusLost_ = false;
  bool minimised_ = false;
  bool paused_ = false;
  bool background_ = false;
  bool pressedThisFrame_ = false;
  bool releasePending_ = false;
  glm::vec2 releasePosition_{0.0f};
};

}  // namespace app
