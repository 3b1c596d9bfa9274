#pragma once
// Places world-anchored labels (price labels of pay zones, rate labels of generators) on the
// screen: each at the projected point of its object, farthest first so that nearer labels are
// drawn over them. Labels behind the camera are dropped.
#include <glm/glm.hpp>

#include <vector>

#include "render/scene_collector.h"
#include "render/scene_view.h"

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
};

}  // namespace app::render
