#pragma once
// Shared set-up of the gameplay tests: a fresh engine per test (its data in a temporary folder),
// frames stepped at a fixed 1/60 s, the pointer driven by script, and the minimal scene objects
// the zones talk to (level manager, HUD label, player).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "gameplay/joystick.h"
#include "gameplay/prefabs.h"
#include "support/unique_dir.h"

namespace gptest {

inline constexpr float kFrame = 1.0f / 60.0f;

inline std::string TempDir() { return stackyard_test::UniqueDirForTest("gameplay"); }

// Records, frame by frame, whether the frame ran a physics step and whether an observed count
// changed, so cadence tests can say "the next event comes at the first physics step at least
// n frames after the last one".
struct Timeline {
  std::vector<bool> stepped;  // [frame]
  std::vector<int> events;    // frames in which the count changed

  // The first frame >= from that ran a physics step, or -1.
  int FirstStepAtOrAfter(int from) const {
    for (int f = from; f < static_cast<int>(stepped.size()); ++f)
      if (stepped[static_cast<size_t>(f)]) return f;
    return -1;
  }
};

class GameplayTest : public ::testing::Test {
 protected:
  GameplayTest() {
    eng::EngineConfig config;
    config.dataDir = TempDir();
    config.seed = 7;
    engine = std::make_unique<eng::Engine>(config);
    // The joystick's direction is one for the whole program; no test inherits another's.
    Joystick::direction = glm::vec2(0.0f);
    eng::Log::SetEnabled(true);
    eng::Log::SetSink([this](eng::LogLevel level, std::string_view line) {
      if (level == eng::LogLevel::Error) errors.emplace_back(line);
    });
    prefabs::EnsureItemTemplate();
  }
  ~GameplayTest() override {
    engine.reset();
    eng::Log::SetSink({});
    Joystick::direction = glm::vec2(0.0f);
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine->Step(kFrame);
  }
  // Steps until the condition holds; the number of frames it took, or -1 after `limit` frames.
  template <class F>
  int StepUntil(F&& condition, int limit = 6000) {
    for (int i = 1; i <= limit; ++i) {
      engine->Step(kFrame);
      if (condition()) return i;
    }
    return -1;
  }
  static void Pointer(bool held, glm::vec2 p) { eng::Input::QueueScript({held, p}); }

  // Steps `frames` frames, recording physics steps and each change of count().
  template <class F>
  Timeline Record(int frames, F&& count);

  std::unique_ptr<eng::Engine> engine;
  std::vector<std::string> errors;
};

}  // namespace gptest

namespace gptest {

template <class F>
Timeline GameplayTest::Record(int frames, F&& count) {
  Timeline t;
  t.stepped.push_back(false);  // frame 0: before the first recorded one
  auto last = count();
  for (int f = 1; f <= frames; ++f) {
    const uint64_t steps = engine->physics().stepCount();
    engine->Step(kFrame);
    t.stepped.push_back(engine->physics().stepCount() != steps);
    auto now = count();
    if (now != last) t.events.push_back(f);
    last = now;
  }
  return t;
}

}  // namespace gptest
