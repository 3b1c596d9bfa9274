/*
 * Turns world positions into screen-space draw lists, scaling sizes and margins by the viewport's
 * height. Both functions keep no state and refill the caller's vector.
 */
#include "render/label_projector.h"

#include <algorithm>

#include "engine/text.h"

namespace app::render {

void LabelProjector::Project(const std::vector<WorldLabel>& labels, const SceneView& view,
                             std::vector<ScreenLabel>& out) {
  out.clear();
  const float scale = view.viewport.y / kReferenceHeight;
  for (const WorldLabel& label : labels) {
    const glm::vec3 p = view.WorldToScreen(label.position);
    // Only depth is tested, so labels beyond the screen's sides stay in the list.
    if (p.z < view.nearClip || p.z > view.farClip) continue;
    // The text is held by pointer and must outlive the list.
    out.push_back({label.text, glm::vec2(p), p.z, label.text->fontSize * scale});
  }
  // Stable, so labels at equal depth keep their input order.
  std::stable_sort(out.begin(), out.end(), [](const ScreenLabel& a, const ScreenLabel& b) { return a.depth > b.depth; });
}

void LabelProjector::ProjectPointers(const std::vector<glm::vec3>& targets, const SceneView& view,
                                     std::vector<EdgePointer>& out) {
  out.clear();
  const float scale = view.viewport.y / kReferenceHeight;
  const float merge = kPointerMerge * scale;
  const EdgeInsets insets{kPointerMargin * scale, kPointerBottom * scale, kPointerMargin * scale, kPointerTop * scale};
  for (const glm::vec3& target : targets) {
    const EdgePointer pointer = ScreenEdge::PointerFor(view.WorldToScreen(target), view.viewport, insets);
    if (!pointer.shown) continue;
    // Compares with pointers already kept, so target order decides which survives; at 1920 pixels
    // tall the merge distance is 96.
    const bool near = std::any_of(out.begin(), out.end(), [&](const EdgePointer& other) {
      return glm::distance(other.position, pointer.position) < merge;
    });
    if (!near) out.push_back(pointer);
  }
}

}  // namespace app::render
