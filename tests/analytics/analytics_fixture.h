#pragma once
// A fresh engine per test (temporary data directory), every log sink captured (the sink and a
// log file), and the Java side's record cleared, read back through the bridge.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/java_bridge.h"
#include "engine/log.h"
#include "engine/text_file.h"
#include "sdk/java_classes.h"
#include "support/jni_checks.h"

namespace antest {

constexpr const char* kPackage = "com.stackyard.test";

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "stackyard-analytics-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// Captures the lines given to the sink and to a log file while alive.
class LogCapture {
 public:
  struct Line {
    eng::LogLevel level;
    std::string text;
  };
  explicit LogCapture(std::string file) : file_(std::move(file)) {
    eng::Log::SetEnabled(true);
    eng::Log::SetFile(file_);
    eng::Log::SetSink([this](eng::LogLevel level, std::string_view text) {
      std::lock_guard lock(mutex_);
      lines_.push_back({level, std::string(text)});
    });
  }
  ~LogCapture() {
    eng::Log::SetSink({});
    eng::Log::SetFile("");
    eng::Log::SetEnabled(true);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  int Count(const std::string& text) const {
    int n = 0;
    for (const Line& l : lines()) n += l.text == text ? 1 : 0;
    return n;
  }
  std::string FileText() const { return eng::ReadTextFile(file_).value_or(""); }

 private:
  std::string file_;
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};

inline eng::EngineConfig Config(const TempDir& dir) {
  eng::EngineConfig c;
  c.dataDir = dir / "data";
  c.packageIdentifier = kPackage;
  return c;
}

// An engine, the log, and the Java side of the publisher's reporting SDK.
class JavaTest : public ::testing::Test {
 protected:
  JavaTest() : log(dir / "log.txt"), engine(Config(dir)) {}

  static void SetUpTestSuite() {
    sdk::ConfigureJavaClasses(kPackage);
    stackyard_test::ConfigureJniChecks();
  }
  void SetUp() override {
    if (sdk::JavaClassesJar().empty()) GTEST_SKIP() << "built without the Java bridge";
    ASSERT_TRUE(eng::JavaBridge::Available()) << eng::JavaBridge::unavailableReason();
    eng::JavaBridge::CallStatic(Sdk(), "resetRecord");
  }
  static eng::JavaClass Sdk() { return eng::JavaBridge::FindClass("com.ostrevin.vixoinit.VixoSDKInit"); }
  static nlohmann::json Record() {
    return nlohmann::json::parse(eng::JavaBridge::CallStatic<std::string>(Sdk(), "recordJson"));
  }

  TempDir dir;
  LogCapture log;
  eng::Engine engine;
};

}  // namespace antest
