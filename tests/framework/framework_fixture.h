#pragma once
// A fresh engine per test (temp data dir), log lines captured, frames stepped by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "support/unique_dir.h"

namespace fwtest {

inline eng::EngineConfig TempConfig() {
  eng::EngineConfig c;
  c.dataDir = stackyard_test::UniqueDirForTest("framework");
  return c;
}

struct LogLine {
  eng::LogLevel level;
  std::string text;
};

// Captures every log line while alive.
class LogCapture {
 public:
  LogCapture() {
    eng::Log::SetEnabled(true);
    eng::Log::SetSink([this](eng::LogLevel level, std::string_view text) {
      std::lock_guard lock(mutex_);
      lines_.push_back({level, std::string(text)});
    });
  }
  ~LogCapture() {
    eng::Log::SetSink({});
    eng::Log::SetEnabled(true);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  int Count(const std::string& text) const {
    int n = 0;
    for (auto& l : lines())
      if (l.text == text) ++n;
    return n;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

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
