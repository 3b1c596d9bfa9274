#pragma once
// What happens to world-anchored things at the screen's edge. Pure geometry in pixels from the
// bottom-left corner, so tests can check it without a window.
//
// Labels: a label whose anchor is on the screen is moved inward until its whole box is inside
// the margin (a price over a zone at the edge reads "$1500/2500", not "1500/25"). Once the
// anchor itself leaves the screen the label fades out over `fade` pixels of overshoot: a label
// dragged along the edge for a zone far away would point at the wrong place.
//
// Pointers: a guide target outside the screen's free area (the screen less the insets, which keep
// clear of the HUD at the top and the banner at the bottom), or behind the camera, gets a pointer
// on the free area's rim, on the line from its centre towards the target, so the player knows
// which way to walk. A target inside it gets none: its arrow shows.
#include <glm/glm.hpp>

namespace app::render {

struct LabelFit {
  glm::vec2 shift{0.0f};  // add to the box's position
  float alpha = 1.0f;     // multiply the label's opacity by this; 0: do not draw
};

struct EdgeInsets {
  float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;  // pixels
};

struct EdgePointer {
  bool shown = false;
  glm::vec2 position{0.0f};    // the pointer's tip region centre, inside the margin
  glm::vec2 direction{0.0f, 1.0f};  // unit, on the screen, towards the target
};

class ScreenEdge {
 public:
  // `anchor`: the projected point; `boxMin`/`boxSize`: the label's drawn box; `fade` > 0.
  static LabelFit FitLabel(glm::vec2 anchor, glm::vec2 boxMin, glm::vec2 boxSize, glm::vec2 viewport, float margin,
                           float fade);
  // `projected`: x, y in pixels and z the depth in front of the camera (<= 0: behind it).
  static EdgePointer PointerFor(glm::vec3 projected, glm::vec2 viewport, const EdgeInsets& insets);
};

}  // namespace app::render
