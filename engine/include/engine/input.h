#pragma once
#include <glm/glm.hpp>

#include <deque>

namespace eng {

// The one pointer: left mouse button or first touch, in screen pixels with the origin at the
// bottom-left corner (y up).
struct PointerSample {
  bool held = false;
  glm::vec2 position{0.0f};
};

class Input {
 public:
  static bool GetPointerDown();  // went down this frame
  static bool GetPointer();      // held
  static bool GetPointerUp();    // went up this frame
  static glm::vec2 pointerPosition();

  // Sources: the front-end (SDL) sets the live state; scripts queue one sample per frame.
  static void SetPointer(bool held, glm::vec2 position);
  static void QueueScript(PointerSample s);
  static void ClearScript();
  static bool scriptPending();
};

}  // namespace eng
