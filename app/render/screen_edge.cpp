#include "render/screen_edge.h"

#include <algorithm>
#include <cmath>

namespace app::render {
namespace {

// Where a box of `size` starting at `min` must start to lie within [margin, extent - margin];
// a box wider than that room is centred instead.
float FitAxis(float min, float size, float extent, float margin) {
  const float lo = margin;
  const float hi = extent - margin - size;
  if (hi < lo) return 0.5f * (extent - size);
  return std::clamp(min, lo, hi);
}

// How far a coordinate lies outside [0, extent].
float Overshoot(float v, float extent) { return std::max({0.0f, -v, v - extent}); }

}  // namespace

LabelFit ScreenEdge::FitLabel(glm::vec2 anchor, glm::vec2 boxMin, glm::vec2 boxSize, glm::vec2 viewport, float margin,
                              float fade) {
  LabelFit fit;
  const float out = std::max(Overshoot(anchor.x, viewport.x), Overshoot(anchor.y, viewport.y));
  fit.alpha = fade > 0.0f ? std::clamp(1.0f - out / fade, 0.0f, 1.0f) : (out > 0.0f ? 0.0f : 1.0f);
  fit.shift = glm::vec2(FitAxis(boxMin.x, boxSize.x, viewport.x, margin) - boxMin.x,
                        FitAxis(boxMin.y, boxSize.y, viewport.y, margin) - boxMin.y);
  return fit;
}

EdgePointer ScreenEdge::PointerFor(glm::vec3 projected, glm::vec2 viewport, const EdgeInsets& insets) {
  EdgePointer pointer;
  const glm::vec2 p(projected);
  const glm::vec2 lo{insets.left, insets.bottom};
  const glm::vec2 hi = glm::max(viewport - glm::vec2(insets.right, insets.top), lo);
  const bool inFront = projected.z > 0.0f;
  if (inFront && p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y) return pointer;
  const glm::vec2 centre = 0.5f * (lo + hi);
  // A point behind the camera projects mirrored through the centre.
  glm::vec2 d = inFront ? p - centre : centre - p;
  // Straight behind: the way back is down the screen.
  if (glm::dot(d, d) < 1e-6f) d = glm::vec2(0.0f, -1.0f);
  const glm::vec2 half = 0.5f * (hi - lo);
  const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : INFINITY;
  const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : INFINITY;
  pointer.shown = true;
  pointer.position = centre + d * std::min(tx, ty);
  pointer.direction = glm::normalize(d);
  return pointer;
}

}  // namespace app::render
