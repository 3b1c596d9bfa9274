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
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace antest {

constexpr const char* kPackage = "com.stackyard.test";

using stackyard_test::LogCapture;
using stackyard_test::TempDir;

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
