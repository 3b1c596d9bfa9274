// World-anchored things at the screen's edge: labels moved inside and faded once their anchor
// leaves, pointers on the edge towards an off-screen guide target.
#include "render/screen_edge.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using app::render::EdgePointer;
using app::render::LabelFit;
using app::render::ScreenEdge;

const glm::vec2 kScreen{540.0f, 960.0f};
constexpr float kMargin = 6.0f;
constexpr float kFade = 80.0f;

TEST(ScreenEdge, LabelsAreMovedInsideAndFadeOnceTheirAnchorLeavesTheScreen) {
  // A label 120 x 30 centred on its anchor.
  const glm::vec2 size{120.0f, 30.0f};
  struct Case {
    const char* what;
    glm::vec2 anchor;
    glm::vec2 shift;
    float alpha;
  };
  const Case cases[] = {
      {"in the middle: untouched", {270, 480}, {0, 0}, 1.0f},
      {"cut at the left edge: moved right", {20, 480}, {46, 0}, 1.0f},
      {"cut at the right edge: moved left", {530, 480}, {-56, 0}, 1.0f},
      {"cut at the top: moved down", {270, 955}, {0, -16}, 1.0f},
      {"in a corner: both ways", {0, 0}, {66, 21}, 1.0f},
      {"anchor 40 px off the right: half faded, still inside", {580, 480}, {-106, 0}, 0.5f},
      {"anchor 80 px below: gone", {270, -80}, {0, 101}, 0.0f},
      {"far off: gone", {-1000, 480}, {1066, 0}, 0.0f},
  };
  for (const Case& c : cases) {
    const glm::vec2 boxMin = c.anchor - 0.5f * size;
    const LabelFit fit = ScreenEdge::FitLabel(c.anchor, boxMin, size, kScreen, kMargin, kFade);
    EXPECT_NEAR(fit.shift.x, c.shift.x, 1e-3f) << c.what;
    EXPECT_NEAR(fit.shift.y, c.shift.y, 1e-3f) << c.what;
    EXPECT_NEAR(fit.alpha, c.alpha, 1e-3f) << c.what;
    if (fit.alpha > 0.0f) {
      const glm::vec2 at = boxMin + fit.shift;
      EXPECT_GE(at.x, kMargin - 1e-3f) << c.what;
      EXPECT_LE(at.x + size.x, kScreen.x - kMargin + 1e-3f) << c.what;
    }
  }
  // A label wider than the screen is centred on it rather than pinned to one side.
  const LabelFit wide = ScreenEdge::FitLabel({100, 480}, {-200, 465}, {700, 30}, kScreen, kMargin, kFade);
  EXPECT_NEAR(-200.0f + wide.shift.x, -80.0f, 1e-3f);
}

TEST(ScreenEdge, AnOffScreenTargetGetsAPointerOnTheFreeAreasRimTowardsIt) {
  // Clear of the sides, of the HUD at the top and of the banner at the bottom: the free area is
  // x 56 .. 484, y 140 .. 790, its centre (270, 465).
  const app::render::EdgeInsets insets{56, 140, 56, 170};
  struct Case {
    const char* what;
    glm::vec3 projected;  // pixels and depth
    bool shown;
    glm::vec2 position;
    glm::vec2 direction;
  };
  const Case cases[] = {
      {"in the free area: its arrow shows", {300, 500, 10}, false, {}, {}},
      {"near the right edge, outside the inset", {530, 465, 10}, true, {484, 465}, {1, 0}},
      {"far right", {2000, 465, 10}, true, {484, 465}, {1, 0}},
      {"far above", {270, 3000, 10}, true, {270, 790}, {0, 1}},
      {"on the screen but under the HUD's plates", {270, 850, 10}, true, {270, 790}, {0, 1}},
      {"on the screen but under the banner", {270, 60, 10}, true, {270, 140}, {0, -1}},
      {"below and left, along the line to it", {-270, -480, 10}, true, {84.2857f, 140}, {-0.4961f, -0.8682f}},
      {"behind the camera, projected up: the way is down", {270, 3000, -5}, true, {270, 140}, {0, -1}},
      {"straight behind", {270, 465, -5}, true, {270, 140}, {0, -1}},
  };
  for (const Case& c : cases) {
    const EdgePointer p = ScreenEdge::PointerFor(c.projected, kScreen, insets);
    ASSERT_EQ(p.shown, c.shown) << c.what;
    if (!p.shown) continue;
    EXPECT_NEAR(p.position.x, c.position.x, 0.05f) << c.what;
    EXPECT_NEAR(p.position.y, c.position.y, 0.05f) << c.what;
    EXPECT_NEAR(p.direction.x, c.direction.x, 1e-3f) << c.what;
    EXPECT_NEAR(p.direction.y, c.direction.y, 1e-3f) << c.what;
    // Always on the free area's rim.
    const bool onRim = std::abs(p.position.x - 56) < 0.05f || std::abs(p.position.x - 484) < 0.05f ||
                       std::abs(p.position.y - 140) < 0.05f || std::abs(p.position.y - 790) < 0.05f;
    EXPECT_TRUE(onRim) << c.what;
  }
}

}  // namespace
