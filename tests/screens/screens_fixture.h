#pragma once
// Shared set-up of the screens tests: a fresh engine per test with its data in a temporary
// folder (the same folder again for a "restart"), frames stepped at 1/60 s, log lines captured.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "gameplay/joystick.h"
#include "gameplay/prefabs.h"
#include "save/static_data.h"
#include "support/log_capture.h"
#include "support/unique_dir.h"

namespace sctest {

inline constexpr float kFrame = 1.0f / 60.0f;

using LogLine = stackyard_test::LogCapture::Line;

class ScreensTest : public ::testing::Test {
 protected:
  ScreensTest() {
    dataDir = stackyard_test::UniqueDirForTest("screens");
    Joystick::direction = glm::vec2(0.0f);
    Restart();
  }
  ~ScreensTest() override {
    engine.reset();
    Joystick::direction = glm::vec2(0.0f);
  }

  // An error in the log is a wiring fault unless a test expects it.
  void TearDown() override {
    if (!errorsExpected) {
      for (const LogLine& l : log.lines()) EXPECT_NE(l.level, eng::LogLevel::Error) << l.text;
    }
  }

  // Set before a Restart: the engine of a release build (no debug tools, the log switched off).
  bool debugBuild = true;
  // A new engine on the same data directory, as when the app is started again.
  void Restart() {
    engine.reset();
    eng::EngineConfig config;
    config.dataDir = dataDir;
    config.seed = 7;
    config.debugBuild = debugBuild;
    engine = std::make_unique<eng::Engine>(config);
    // A new process starts with the mission number at 0, whatever the preferences hold.
    StaticData::missionProgress = 0;
    prefabs::EnsureItemTemplate();
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine->Step(kFrame);
  }
  // Steps until the condition holds; the number of frames it took, or -1 after `limit` frames.
  template <class F>
  int StepUntil(F&& condition, int limit = 3000) {
    for (int i = 1; i <= limit; ++i) {
      engine->Step(kFrame);
      if (condition()) return i;
    }
    return -1;
  }
  // Steps frames until `steps` more physics steps have run.
  void PhysicsSteps(int steps) {
    const uint64_t target = engine->physics().stepCount() + static_cast<uint64_t>(steps);
    while (engine->physics().stepCount() < target) Step();
  }

  int Count(eng::LogLevel level) const {
    int n = 0;
    for (const LogLine& l : log.lines())
      if (l.level == level) ++n;
    return n;
  }
  int Count(eng::LogLevel level, const std::string& text) const {
    int n = 0;
    for (const LogLine& l : log.lines())
      if (l.level == level && l.text == text) ++n;
    return n;
  }

  std::string dataDir;
  stackyard_test::LogCapture log;  // outlives the engine: its teardown's lines are caught too
  std::unique_ptr<eng::Engine> engine;
  bool errorsExpected = false;
};

}  // namespace sctest
