#pragma once
#include "engine/component.h"

namespace eng {

// Marks the root of an overlay tree. Among roots the higher sortOrder is drawn on top and hit
// first (equal orders: the later-created root on top). A root RectTransform on an object with a
// Canvas covers the whole screen, whatever its own anchors say.
class Canvas : public Component {
 public:
  int sortOrder = 0;
};

}  // namespace eng
