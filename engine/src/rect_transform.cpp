/*
 * Lays out rectangles from anchors, pivot and offsets inside a parent rectangle. screenRect climbs
 * the RectTransform parents to the overlay's screen and applies RectIn on the way back down.
 * Results aren't stored, so each call walks the chain again.
 */
#include "engine/rect_transform.h"

#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui.h"

namespace eng {

namespace {
uint64_t g_nextSerial = 1;
}  // namespace

RectTransform::RectTransform() : serial_(g_nextSerial++) {
  if (Engine::Exists()) Engine::Get().overlay().Register(this);
}

RectTransform* RectTransform::parentRectTransform() const {
  Transform* p = gameObject().transform().parent();
  return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

glm::vec2 RectTransform::AnchorReference(const Rect& parent) const {
  const glm::vec2 lo = parent.min + anchorMin * parent.size;
  const glm::vec2 hi = parent.min + anchorMax * parent.size;
  return lo + (hi - lo) * pivot;
}

// Per axis: in a parent at 0 and 200 wide, anchors 0 and 1, pivot 0.5, sizeDelta -20 and no offset
// give width 180, pivot point 100 and left edge 10.
Rect RectTransform::RectIn(const Rect& parent) const {
  const glm::vec2 size = (anchorMax - anchorMin) * parent.size + sizeDelta;
  const glm::vec2 pivotPoint = AnchorReference(parent) + anchoredPosition;
  return Rect{pivotPoint - size * pivot, size};
}

Rect RectTransform::parentRect() const {
  if (RectTransform* p = parentRectTransform()) return p->screenRect();
  return Engine::Get().overlay().screenRect();
}

Rect RectTransform::screenRect() const {
  if (RectTransform* p = parentRectTransform()) return RectIn(p->screenRect());
  const Rect screen = Engine::Get().overlay().screenRect();
  // A Canvas without a RectTransform parent fills the screen whatever its anchors say.
  return GetComponent<Canvas>() ? screen : RectIn(screen);
}

glm::vec2 RectTransform::screenPosition() const {
  const Rect r = screenRect();
  return r.min + r.size * pivot;
}

glm::vec2 RectTransform::ScreenPositionIn(const Rect& parent) const {
  const Rect r = RectIn(parent);
  return r.min + r.size * pivot;
}

void RectTransform::SetScreenPosition(glm::vec2 p) { SetScreenPositionIn(p, parentRect()); }

}  // namespace eng
