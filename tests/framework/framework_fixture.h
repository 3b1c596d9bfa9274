#pragma once
// A fresh engine per test (temp data dir), log lines captured, frames stepped by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "support/log_capture.h"
#include "support/unique_dir.h"

namespace fwtest {

inline eng::EngineConfig TempConfig() {
  eng::EngineConfig c;
  c.dataDir = stackyard_test::UniqueDirForTest("framework");
  return c;
}

using LogLine = stackyard_test::LogCapture::Line;
using stackyard_test::LogCapture;

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() : engine(TempConfig()) {}

  void Step(int frames = 1, float dt = 1.0f / 60) {
    for (int i = 0; i < frames; ++i) engine.Step(dt);
  }

  // Scenes named A, B and C, each building nothing unless a builder is set.
  void UseScenes(std::vector<eng::SceneDef> defs = {{"A", {}}, {"B", {}}, {"C", {}}}) {
    engine.SetBuildList(std::move(defs));
    engine.LoadNow(0);
  }

  int CountObjectsNamed(const std::string& name) const {
    int n = 0;
    for (auto* go : engine.allObjects())
      if (go->name() == name) ++n;
    return n;
  }

  eng::Engine engine;
  LogCapture log;  // declared after the engine: torn down first
};

}  // namespace fwtest
