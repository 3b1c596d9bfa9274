#pragma once
// Layout of a screen-overlay widget, in screen pixels (origin bottom-left, y up, as eng::Input).
// The parent rectangle is the RectTransform of the parent object, or the whole screen for a
// widget whose parent has none. Within it:
//   anchor box  = parent.min + [anchorMin, anchorMax] * parent.size
//   size        = anchor box size + sizeDelta
//   pivot point = lerp(anchor box min, max, pivot) + anchoredPosition
//   rectangle   = pivot point - size * pivot, extending by size
// With anchorMin == anchorMax the widget keeps a fixed pixel size (sizeDelta); with them apart
// it stretches with its parent. A root that carries a Canvas always covers the whole screen.
#include <glm/glm.hpp>

#include <cstdint>

#include "engine/component.h"

namespace eng {

struct Rect {
  glm::vec2 min{0.0f};
  glm::vec2 size{0.0f};

  glm::vec2 max() const { return min + size; }
  glm::vec2 center() const { return min + size * 0.5f; }
  float width() const { return size.x; }
  float height() const { return size.y; }
  // Edges included, so a point on the border of two widgets hits both.
  bool Contains(glm::vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

class RectTransform : public Component {
 public:
  RectTransform();

  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 sizeDelta{100.0f};

  // Sets anchorMin and anchorMax to the same point.
  void SetAnchor(glm::vec2 a) { anchorMin = anchorMax = a; }

  Rect screenRect() const;
  // The parent's rectangle (the screen for a root).
  Rect parentRect() const;
  glm::vec2 size() const { return screenRect().size; }
  // Where the pivot lies on the screen.
  glm::vec2 screenPosition() const;
  // Moves the widget so that its pivot lies on the given screen pixel.
  void SetScreenPosition(glm::vec2 p);
  bool Contains(glm::vec2 screenPoint) const { return screenRect().Contains(screenPoint); }

  // The RectTransform of the parent object, if it has one.
  RectTransform* parentRectTransform() const;

  // Order of creation, used to order overlay roots of equal sort order.
  uint64_t serial() const { return serial_; }

  // Lays out this widget inside a known parent rectangle (the overlay's walk passes it down).
  Rect RectIn(const Rect& parent) const;
  // screenPosition and SetScreenPosition for a widget (not a canvas root) whose parent rectangle
  // is known already: a caller that asks several times in a row walks up to the root once.
  glm::vec2 ScreenPositionIn(const Rect& parent) const;
  void SetScreenPositionIn(glm::vec2 p, const Rect& parent) { anchoredPosition = p - AnchorReference(parent); }

 private:
  glm::vec2 AnchorReference(const Rect& parent) const;
  uint64_t serial_;
};

}  // namespace eng
