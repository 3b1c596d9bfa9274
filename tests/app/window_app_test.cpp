/*
 * Checks two static functions: one reads a window size from text, the other turns a pointer
 * position counted from the top left into drawable pixels counted from the bottom left. Neither
 * needs a window or an engine, so plain values go in and come out.
 */
#include "window_app.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowApp, ParseSizeAcceptsWidthByHeightOnly) {
  struct Case {
    const char* text;
    bool ok;
    int width, height;
  };
  for (const Case& c : {Case{"540x960", true, 540, 960}, Case{"1280X720", true, 1280, 720},
                        Case{"1x1", true, 1, 1}, Case{"540", false, 0, 0},
                        Case{"x960", false, 0, 0}, Case{"540x", false, 0, 0},
                        Case{"0x960", false, 0, 0}, Case{"-5x10", false, 0, 0},
                        Case{"540x960x2", false, 0, 0}, Case{"540 x 960", false, 0, 0},
                        Case{"99999x10", false, 0, 0}, Case{"", false, 0, 0}}) {
    auto size = app::WindowSize::Parse(c.text);
    ASSERT_EQ(size.has_value(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(size->width, c.width) << c.text;
      EXPECT_EQ(size->height, c.height) << c.text;
    }
  }
}

TEST(WindowApp, PointerOriginMovesToBottomLeft) {
  const app::WindowSize window{540, 960};
  struct Case {
    float x, y;
    glm::vec2 expected;
  };
  for (const Case& c : {Case{0, 0, {0, 959}},         // top-left corner
                        Case{0, 959, {0, 0}},         // bottom-left corner
                        Case{539, 959, {539, 0}},     // bottom-right corner
                        Case{270, 480, {270, 479}}}) {
    // Window and drawable sizes are equal here, so only y changes: the last row is 959, and a
    // pointer at y 480 becomes 959 - 480 = 479.
    glm::vec2 p = app::WindowApp::ToEnginePointer(c.x, c.y, window, window);
    EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.x << "," << c.y;
  }
}

TEST(WindowApp, PointerScalesToDrawablePixelsOnDenseScreens) {
  // A 540x960-point window drawn at twice the density.
  glm::vec2 p = app::WindowApp::ToEnginePointer(100, 0, {540, 960}, {1080, 1920});
  // Twice as many pixels as points: x 100 becomes 200, and the top row becomes 1920 - 1 = 1919.
  EXPECT_FLOAT_EQ(p.x, 200);
  EXPECT_FLOAT_EQ(p.y, 1919);
}

}  // namespace
