/*
 * Checks a headless run from the inside out: the frame count derived from a time span, a real run
 * that steps that many frames, and the text made from its report.
 */
#include "headless_app.h"

#include <gtest/gtest.h>
#include "support/unique_dir.h"

namespace {

TEST(HeadlessApp, FramesCoverTheRequestedTime) {
  struct Case {
    double seconds;
    float frameTime;
    uint64_t frames;
  };
  // Part frames round up, so 0.05 / 0.02 = 2.5 gives 3, while float error on a whole count must
  // not add a frame. A zero frame time gives no frames.
  for (const Case& c : {Case{2.0, 1.0f / 60.0f, 120},  // float 1/60 must not round to 121
                        Case{10.0, 1.0f / 60.0f, 600},
                        Case{1.0, 0.02f, 50},
                        Case{0.01, 1.0f / 60.0f, 1},   // a partial frame still runs
                        Case{0.05, 0.02f, 3},
                        Case{0.0, 1.0f / 60.0f, 0},
                        Case{1.0, 0.0f, 0}}) {
    EXPECT_EQ(app::HeadlessApp::FramesFor(c.seconds, c.frameTime), c.frames)
        << c.seconds << " s at " << c.frameTime;
  }
}

TEST(HeadlessApp, RunEntersTheFirstSceneAndAdvancesGameTime) {
  app::AppOptions options;
  options.dataDir = stackyard_test::UniqueDir("headless-app");
  app::SimOptions sim;
  sim.seconds = 1.5;
  sim.frameTime = 1.0f / 60.0f;
  sim.skipBoot = true;
  app::SimReport report = app::HeadlessApp(options, sim).Run();
  // The boot scene goes on to the first level at once.
  EXPECT_EQ(report.scene, "World 0");
  // 1.5 s at 60 frames a second is 90 frames.
  EXPECT_EQ(report.frames, 90u);
  // The tolerance absorbs the float error of the frame time over 90 steps.
  EXPECT_NEAR(report.gameTime, 1.5, 1e-4);
  EXPECT_FALSE(report.quitByGame);
  EXPECT_GT(report.SpeedUp(), 1.0);
}

TEST(HeadlessApp, ReportFormatsEveryFigure) {
  app::SimReport r;
  r.frames = 120;
  r.frameTime = 1.0f / 60.0f;
  r.gameTime = 2.0;
  r.wallSeconds = 0.004;
  r.scene = "Boot";
  // The speed-up is game time over wall time, 2.0 / 0.004 = 500.
  EXPECT_EQ(r.Format(),
            "scene: Boot\n"
            "frames: 120\n"
            "frame time: 0.016667 s\n"
            "game time: 2.000 s\n"
            "wall time: 0.004 s\n"
            "speed-up: 500x real time\n");
}

}  // namespace
