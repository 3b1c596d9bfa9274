#pragma once
// Places world-anchored labels (price labels of pay zones, rate labels of generators) on the
// screen: each at the projected point of its object, farthest first so that nearer labels are
// drawn over them. Labels behind the camera are dropped. Guide targets off the screen become
// pointers at its edge (ScreenEdge).
#include <glm/glm.hpp>

#include <vector>

#include "render/scene_collector.h"
#include "render/scene_view.h"
#include "render/screen_edge.h"

namespace app::render {

struct ScreenLabel {
  const eng::Text* text = nullptr;
  glm::vec2 position{0.0f};  // pixels from the bottom-left corner
  float depth = 0.0f;        // distance in front of the camera
  float fontSize = 0.0f;     // pixels, after scaling to the screen
};

class LabelProjector {
 public:
  // Label sizes are given for a phone held upright (960 pixels tall) and scale with the
  // screen's height, as the world behind them does.
  static constexpr float kReferenceHeight = 960.0f;

  // Replaces `out` with the visible labels, back to front.
  static void Project(const std::vector<WorldLabel>& labels, const SceneView& view, std::vector<ScreenLabel>& out);

  // Pointers stand this far (reference pixels) inside the screen's sides, and below the HUD's
  // money and hint plates at the top and above the banner strip at the bottom, which are drawn
  // over them; targets whose pointers would fall closer together than kPointerMerge share the
  // first one (the six starter spots in a row behind the camera get one pointer, not six).
  static constexpr float kPointerMargin = 56.0f;
  static constexpr float kPointerTop = 170.0f;
  static constexpr float kPointerBottom = 140.0f;
  static constexpr float kPointerMerge = 48.0f;
  // Replaces `out` with the pointers of the targets off the screen.
  static void ProjectPointers(const std::vector<glm::vec3>& targets, const SceneView& view,
                              std::vector<EdgePointer>& out);
};

}  // namespace app::render
