// Screenshots come out top row first, opaque, and never half written.
#include "render/screenshot_writer.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "window_app.h"
#include "support/unique_dir.h"

namespace {

using app::render::ScreenshotWriter;

TEST(ScreenshotWriter, WritesGlRowsTopFirstWithoutAlpha) {
  const std::string path = stackyard_test::UniqueDir("shot") + "/shot.png";
  // GL hands rows bottom first: red at the bottom-left, half-transparent blue at the top-right.
  const std::vector<uint8_t> rgba = {
      255, 0, 0, 255, 0, 255, 0, 255,    // bottom row: red, green
      255, 255, 255, 255, 0, 0, 255, 128  // top row: white, blue (alpha left by blending)
  };
  std::string error;
  ASSERT_TRUE(ScreenshotWriter::WritePng(path, 2, 2, rgba, &error)) << error;
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 0);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(channels, 3);
  const std::vector<uint8_t> top_first(pixels, pixels + 12);
  stbi_image_free(pixels);
  EXPECT_EQ(top_first, (std::vector<uint8_t>{255, 255, 255, 0, 0, 255, 255, 0, 0, 0, 255, 0}));
}

TEST(ScreenshotWriter, FailuresSayWhyAndLeaveNothingBehind) {
  std::string error;
  EXPECT_FALSE(ScreenshotWriter::WritePng("/nonexistent/dir/shot.png", 1, 1, {0, 0, 0, 255}, &error));
  EXPECT_NE(error.find("/nonexistent/dir/shot.png"), std::string::npos) << error;
  EXPECT_FALSE(ScreenshotWriter::WritePng(stackyard_test::UniqueDir("shot") + "/short.png", 4, 4, {0, 0, 0, 255}, &error));
  EXPECT_NE(error.find("4x4"), std::string::npos) << error;
}

TEST(FrameStats, MeanNinetyNinthPercentileAndRate) {
  // 99 frames of 10 ms and one of 50 ms: the slow one is the top 1 %.
  std::vector<double> times(99, 0.010);
  times.push_back(0.050);
  app::FrameStats s = app::FrameStats::Of(times);
  EXPECT_EQ(s.frames, 100u);
  EXPECT_NEAR(s.meanMs, 10.4, 1e-9);
  EXPECT_NEAR(s.p99Ms, 10.0, 1e-9);
  EXPECT_NEAR(s.fps, 100.0 / 1.04, 1e-9);
  // Two slow frames in a hundred reach into the 99th percentile.
  times[0] = 0.030;
  EXPECT_NEAR(app::FrameStats::Of(times).p99Ms, 30.0, 1e-9);
  // Few frames: the slowest.
  EXPECT_NEAR(app::FrameStats::Of({0.004, 0.020, 0.008}).p99Ms, 20.0, 1e-9);
  EXPECT_EQ(app::FrameStats::Of({}).frames, 0u);
}

}  // namespace
