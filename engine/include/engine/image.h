#pragma once
#include <glm/glm.hpp>

#include <string>

#include "engine/component.h"

namespace eng {

enum class FillMethod {
  Horizontal,  // grows from the left edge
  Vertical,    // grows from the bottom edge
  Radial,      // a ring or pie: grows clockwise from the top
};

// A coloured (optionally textured) rectangle of the overlay. fillAmount shows a part of it, from
// 0 (nothing) to 1 (all); loading bars and cool-down rings animate it.
class Image : public Component {
 public:
  glm::vec4 color{1.0f};  // rgba, 0..1
  float fillAmount = 1.0f;
  FillMethod fillMethod = FillMethod::Horizontal;
  std::string sprite;  // the renderer's name for the picture; empty: a plain colour
  // Whether the pointer can hit it: an image that is only decoration lets presses through.
  bool raycastTarget = true;

  // fillAmount clamped to 0..1, as it is drawn.
  float visibleFill() const { return fillAmount < 0 ? 0 : (fillAmount > 1 ? 1 : fillAmount); }
};

}  // namespace eng
