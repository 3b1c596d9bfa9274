#pragma once
// Small helpers shared by the engine core tests: a fresh engine with a temp data dir and a
// recorder of hook calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "support/unique_dir.h"

namespace coretest {

// The frame time the core tests step by.
inline constexpr float kFrameDt = 1.0f / 60.0f;

inline std::string TempDir(const std::string& tag) { return stackyard_test::UniqueDirForTest(tag); }

inline eng::EngineConfig Config(const std::string& tag) {
  eng::EngineConfig c;
  c.dataDir = TempDir(tag);
  return c;
}

struct Recorder {
  std::vector<std::string> calls;
  std::string Joined() const {
    std::string s;
    for (auto& c : calls) s += (s.empty() ? "" : ",") + c;
    return s;
  }
};

}  // namespace coretest
