#pragma once
#include <glm/glm.hpp>

#include <string>

#include "engine/component.h"

namespace eng {

enum class TextAlignment {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

// A text label of the overlay, laid out in its RectTransform. Kept as plain data: the renderer
// draws it, and headless runs and tests read what a player would see.
class Text : public Component {
 public:
  std::string text;
  float fontSize = 14.0f;  // pixels
  glm::vec4 color{1.0f};   // rgba, 0..1
  TextAlignment alignment = TextAlignment::UpperLeft;
};

}  // namespace eng
