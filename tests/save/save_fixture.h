#pragma once
// A fresh engine per test on its own temporary data directory, with the log captured.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "support/log_capture.h"

namespace savetest {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so check existence separately where that
// matters.
inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Sorted because directory iteration has no fixed order; a missing directory gives an empty list.
inline std::vector<std::string> ListDir(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

using stackyard_test::LogCapture;

// Each test gets a new data directory; Restart() replaces the engine on the same directory, as
// a new run of the app would.
class SaveTest : public ::testing::Test {
 protected:
  SaveTest() {
    // mkdtemp replaces the X's in place, so pattern holds the real path only after the call.
    std::string pattern = (fs::temp_directory_path() / "stackyard-save-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    dataDir = pattern;
    Start();
  }
  // The engine goes before its directory does; the error code keeps a failed removal from
  // throwing.
  ~SaveTest() override {
    engine.reset();
    std::error_code ec;
    fs::remove_all(dataDir, ec);
  }

  void Start() {
    eng::EngineConfig config;
    config.dataDir = dataDir.string();
    engine = std::make_unique<eng::Engine>(config);
    engine->SetBuildList({{"A", {}}, {"B", {}}});
    engine->LoadNow(0);
  }
  void Restart() {
    // Without this reset, make_unique would build the new engine while the old one still lived.
    engine.reset();
    Start();
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine->Step(1.0f / 60);
  }

  fs::path SaveDir() const { return dataDir / "SaveData"; }
  fs::path SaveFile() const { return SaveDir() / "GameData.json"; }
  // The kept-aside copies of the save file, oldest first.
  std::vector<fs::path> KeptFiles() const {
    // Oldest first rests on the name suffixes sorting by age.
    std::vector<fs::path> kept;
    for (const std::string& name : ListDir(SaveDir()))
      if (name.rfind("GameData.json.bad-", 0) == 0) kept.push_back(SaveDir() / name);
    return kept;
  }
  std::vector<std::string> KeptContents() const {
    std::vector<std::string> texts;
    for (const fs::path& file : KeptFiles()) texts.push_back(ReadFile(file));
    return texts;
  }

  LogCapture log;
  fs::path dataDir;
  std::unique_ptr<eng::Engine> engine;
};

}  // namespace savetest
