#pragma once
// Small helpers shared by the engine core tests: a fresh engine with a temp data dir and a
// recorder of hook calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace coretest {

inline std::string TempDir(const std::string& tag) {
  auto p = std::filesystem::temp_directory_path() /
           ("stackyard-" + tag + "-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p.string();
}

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
