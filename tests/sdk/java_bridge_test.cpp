// The Java bridge against the real Java stand-ins in a JVM embedded in the test process.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/engine.h"
#include "engine/java_bridge.h"
#include "sdk/java_classes.h"
#include "support/jni_checks.h"

namespace {

using eng::JavaBridge;
using eng::JavaClass;
using eng::JavaError;
using eng::JavaObject;
using nlohmann::json;

constexpr const char* kVixo = "com.ostrevin.vixoinit.VixoSDKInit";

class JavaBridgeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sdk::ConfigureJavaClasses("com.stackyard.test");
    // A small heap, so that kept references run it out quickly (the last -Xmx counts).
    eng::JavaBridge::Configure({.options = {"-Xmx16m"}});
    stackyard_test::ConfigureJniChecks();
  }
  void SetUp() override {
    if (sdk::JavaClassesJar().empty()) GTEST_SKIP() << "built without the Java bridge";
    ASSERT_TRUE(JavaBridge::Available()) << JavaBridge::unavailableReason();
    vixo = JavaBridge::FindClass(kVixo);
    JavaBridge::CallStatic(vixo, "resetRecord");
  }
  json Record() { return json::parse(JavaBridge::CallStatic<std::string>(vixo, "recordJson")); }

  JavaClass vixo;
};

TEST_F(JavaBridgeTest, StaticFieldsReadBackWhatWasWrittenForEachType) {
  JavaBridge::SetStatic(vixo, "AppId", int64_t{9'000'000'000});
  EXPECT_EQ(JavaBridge::GetStatic<int64_t>(vixo, "AppId"), 9'000'000'000);
  // Text crosses as UTF-16 both ways, characters outside the basic plane included.
  const std::string text = "k\xC3\xA9y-\xE5\xBD\x93\xE5\x89\x8D-\xF0\x9F\x8E\xAE";
  JavaBridge::SetStatic(vixo, "AppKey", text);
  EXPECT_EQ(JavaBridge::GetStatic<std::string>(vixo, "AppKey"), text);

  JavaClass player = JavaBridge::FindClass(JavaBridge::kPlayerClass);
  JavaObject activity = JavaBridge::GetStatic<JavaObject>(player, "currentActivity");
  ASSERT_TRUE(activity);
  JavaObject app = JavaBridge::Call<JavaObject>(activity, "getApplication");
  EXPECT_EQ(JavaBridge::ToString(app), "GameApplication{com.stackyard.test}");
  EXPECT_EQ(JavaBridge::Call<std::string>(app, "getPackageName"), "com.stackyard.test");
  JavaBridge::SetStatic(vixo, "appIn", app);
  EXPECT_EQ(JavaBridge::ToString(JavaBridge::GetStatic<JavaObject>(vixo, "appIn")), JavaBridge::ToString(app));
  JavaBridge::SetStatic(vixo, "appIn", JavaObject{});
  EXPECT_FALSE(JavaBridge::GetStatic<JavaObject>(vixo, "appIn"));
  EXPECT_EQ(JavaBridge::ToString(JavaObject{}), "null");
}

TEST_F(JavaBridgeTest, StaticCallsMapEachArgumentToItsJavaType) {
  JavaBridge::CallStatic(vixo, "CreateMsg");
  JavaBridge::CallStatic(vixo, "SetMsg", {std::string("pack_name"), std::string("com.x")});
  JavaBridge::CallStatic(vixo, "SetMsgInt", {std::string("a"), int32_t{-7}});
  JavaBridge::CallStatic(vixo, "SetMsgInt", {std::string("b"), int64_t{1} << 40});
  const json calls = Record()["calls"];
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[1], json::parse(R"({"method":"SetMsg","args":[{"type":"String","value":"pack_name"},
                                      {"type":"String","value":"com.x"}]})"));
  // The overload follows the C++ type: int32_t reaches (String, int), int64_t (String, long).
  EXPECT_EQ(calls[2]["args"][1], json::parse(R"({"type":"int","value":-7})"));
  EXPECT_EQ(calls[3]["args"][1], json::parse(R"({"type":"long","value":1099511627776})"));
}

TEST_F(JavaBridgeTest, ErrorsEndTheCallWithAJavaError) {
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* says;
  };
  const Case cases[] = {
      {"missing class", [] { JavaBridge::FindClass("com.ostrevin.vixoinit.Missing"); },
       "class com.ostrevin.vixoinit.Missing not found"},
      {"Java exception", [this] { JavaBridge::CallStatic(vixo, "SetMsg", {std::string("k"), std::string("v")}); },
       "java.lang.IllegalStateException: SetMsg: no open message"},
      {"missing method", [this] { JavaBridge::CallStatic(vixo, "SetMsgInt", {std::string("k"), std::string("v")}); },
       "SetMsgInt(String, String): no public method"},
      {"missing field", [this] { JavaBridge::GetStatic<int64_t>(vixo, "AppIdentifier"); }, "no public field"},
      {"field of another type", [this] { JavaBridge::SetStatic(vixo, "AppId", std::string("1")); },
       "does not take a String"},
      {"object of another class",
       [] {
         JavaClass player = JavaBridge::FindClass(JavaBridge::kPlayerClass);
         JavaObject activity = JavaBridge::GetStatic<JavaObject>(player, "currentActivity");
         JavaBridge::SetStatic(player, "currentActivity", JavaBridge::Call<JavaObject>(activity, "getApplication"));
       },
       "does not take a com.stackyard.engine.GameApplication"},
      {"result of another type", [this] { JavaBridge::CallStatic<int64_t>(vixo, "recordJson"); }, "does not fit"},
      {"instance call on null", [] { JavaBridge::Call(JavaObject{}, "toString"); }, "on null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.call();
      ADD_FAILURE() << "no error";
    } catch (const JavaError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  // The bridge is still good after every failure.
  JavaBridge::CallStatic(vixo, "CreateMsg");
  EXPECT_EQ(Record()["calls"].size(), 2u);  // the failed SetMsg reached Java, then CreateMsg
}

TEST_F(JavaBridgeTest, GuardLogsTheErrorAndReportsFailure) {
  EXPECT_FALSE(JavaBridge::Guard("test", [] { JavaBridge::FindClass("no.such.Class"); }));
  EXPECT_TRUE(JavaBridge::Guard("test", [] {}));
}

TEST_F(JavaBridgeTest, OtherThreadsAreAttachedForTheirCallsAndDetachedWhenTheyEnd) {
  JavaClass thread = JavaBridge::FindClass("java.lang.Thread");
  const int32_t before = JavaBridge::CallStatic<int32_t>(thread, "activeCount");
  for (int i = 0; i < 8; ++i) {
    std::thread worker([&] { JavaBridge::SetStatic(vixo, "AppId", int64_t{i}); });
    worker.join();
    EXPECT_EQ(JavaBridge::GetStatic<int64_t>(vixo, "AppId"), i);
  }
  // A thread still attached after it ended would still count here.
  EXPECT_EQ(JavaBridge::CallStatic<int32_t>(thread, "activeCount"), before);
}

// Every call makes local references (strings, classes, reflection objects). Were any kept past
// its call, the 64 KiB strings would stay reachable and the 16 MiB heap would run out long
// before the loop ends (40 MiB pass through it).
TEST_F(JavaBridgeTest, ALongRunKeepsNoLocalReferences) {
  const std::string big(64 * 1024, 'x');
  JavaClass player = JavaBridge::FindClass(JavaBridge::kPlayerClass);
  for (int i = 0; i < 640; ++i) {
    JavaClass cls = JavaBridge::FindClass(kVixo);
    JavaBridge::SetStatic(cls, "AppKey", big);
    ASSERT_EQ(JavaBridge::GetStatic<std::string>(cls, "AppKey").size(), big.size()) << "at " << i;
    JavaObject app = JavaBridge::Call<JavaObject>(JavaBridge::GetStatic<JavaObject>(player, "currentActivity"),
                                                  "getApplication");
    ASSERT_FALSE(JavaBridge::ToString(app).empty());
  }
}

// The running JVM offers no way in from outside and keeps nothing in the temp folder, so a
// killed run leaves nothing behind either: no attach socket, no shared performance file. The
// JVM keeps both under /tmp whatever TMPDIR says.
TEST_F(JavaBridgeTest, TheJvmListensOnNothingAndKeepsNothingInTheTempFolder) {
  const std::string pid = std::to_string(::getpid());
  EXPECT_FALSE(std::filesystem::exists("/tmp/.java_pid" + pid));
  const char* user = std::getenv("USER");
  const std::string perf = std::string("/tmp/hsperfdata_") + (user ? user : "") + "/" + pid;
  EXPECT_FALSE(std::filesystem::exists(perf)) << perf;
  // What the JVM was told: the attach mechanism off (jcmd and friends are refused) and no
  // performance data shared.
  JavaClass management = JavaBridge::FindClass("java.lang.management.ManagementFactory");
  JavaObject runtime = JavaBridge::CallStatic<JavaObject>(management, "getRuntimeMXBean");
  const std::string arguments = JavaBridge::ToString(JavaBridge::Call<JavaObject>(runtime, "getInputArguments"));
  EXPECT_NE(arguments.find("-XX:+DisableAttachMechanism"), std::string::npos) << arguments;
  EXPECT_NE(arguments.find("-XX:-UsePerfData"), std::string::npos) << arguments;
}

// A suite of its own, run in a process of its own (the other tests start the JVM in their set-up):
// a start beside the game holds nobody up, and the main thread's work that needs the JVM waits
// for it in the order it came.
TEST(JavaBridgeStart, WorkThatNeedsTheJvmWaitsForAStartBesideTheGameInItsOrder) {
  if (sdk::JavaClassesJar().empty()) GTEST_SKIP() << "built without the Java bridge";
  sdk::ConfigureJavaClasses("com.stackyard.test");
  stackyard_test::ConfigureJniChecks();
  JavaBridge::StartInBackground();
  ASSERT_TRUE(JavaBridge::Starting());
  EXPECT_FALSE(JavaBridge::Started());  // answered at once, not after the start
  std::vector<int> ran;
  JavaBridge::AfterStart([&] {
    ran.push_back(1);
    JavaBridge::AfterStart([&] { ran.push_back(3); });  // behind the one still kept
  });
  JavaBridge::AfterStart([&] { ran.push_back(2); });
  // The JVM takes tens of milliseconds to start; the calls above took microseconds.
  EXPECT_TRUE(ran.empty());
  EXPECT_TRUE(JavaBridge::AfterStartQueued());
  JavaBridge::RunAfterStart(/*wait=*/true);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(JavaBridge::Started());
  EXPECT_FALSE(JavaBridge::Starting());
  EXPECT_FALSE(JavaBridge::AfterStartQueued());
  // Nothing under way: at once.
  JavaBridge::AfterStart([&] { ran.push_back(4); });
  EXPECT_EQ(ran.size(), 4u);
  JavaBridge::CallStatic(JavaBridge::FindClass(kVixo), "resetRecord");
}

// Kept work runs from the engine's second frame on: the first frame is shown before it, even
// when the start has ended by then.
TEST(JavaBridgeStart, KeptWorkWaitsForTheSecondFrame) {
  if (sdk::JavaClassesJar().empty()) GTEST_SKIP() << "built without the Java bridge";
  sdk::ConfigureJavaClasses("com.stackyard.test");
  stackyard_test::ConfigureJniChecks();
  JavaBridge::StartInBackground();
  bool ran = false;
  JavaBridge::AfterStart([&] { ran = true; });
  ASSERT_TRUE(JavaBridge::AfterStartQueued());
  while (JavaBridge::Starting()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(JavaBridge::Started()) << JavaBridge::unavailableReason();
  eng::Engine engine{eng::EngineConfig{}};
  engine.Step(1.0f / 60.0f);
  EXPECT_FALSE(ran) << "the first frame goes out first";
  engine.Step(1.0f / 60.0f);
  EXPECT_TRUE(ran);
}

// Held, a start beside the game waits: work for the JVM is kept meanwhile, and the first wait for
// the JVM (here the quit's wait for the kept work) lets the start begin.
TEST(JavaBridgeStart, AHeldStartWaitsUntilTheJvmIsNeeded) {
  if (sdk::JavaClassesJar().empty()) GTEST_SKIP() << "built without the Java bridge";
  sdk::ConfigureJavaClasses("com.stackyard.test");
  stackyard_test::ConfigureJniChecks();
  JavaBridge::StartInBackground(/*held=*/true);
  bool ran = false;
  JavaBridge::AfterStart([&] { ran = true; });
  // Unheld, the JVM is up in tens of milliseconds.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(JavaBridge::Starting());
  EXPECT_FALSE(JavaBridge::Started());
  EXPECT_FALSE(ran);
  JavaBridge::RunAfterStart(/*wait=*/true);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(JavaBridge::Started()) << JavaBridge::unavailableReason();
}

// Released (a window's first frame is shown), the held start goes ahead by itself.
TEST(JavaBridgeStart, AReleasedStartGoesAhead) {
  if (sdk::JavaClassesJar().empty()) GTEST_SKIP() << "built without the Java bridge";
  sdk::ConfigureJavaClasses("com.stackyard.test");
  stackyard_test::ConfigureJniChecks();
  JavaBridge::StartInBackground(/*held=*/true);
  JavaBridge::ReleaseStart();
  while (JavaBridge::Starting()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(JavaBridge::Started()) << JavaBridge::unavailableReason();
}

// The classes named to be read during the start are loaded by the thread that starts the JVM,
// before the start counts as ended (the JVM's class log shows them before any call of the test);
// one that is not on the class path spoils neither the start nor the others, and its own call
// still says what is wrong.
TEST(JavaBridgeStart, ClassesReadDuringTheStartAreReadyAndAMissingOneIsSkipped) {
  if (sdk::JavaClassesJar().empty()) GTEST_SKIP() << "built without the Java bridge";
  const std::filesystem::path classLog =
      std::filesystem::temp_directory_path() / ("stackyard-class-log-" + std::to_string(::getpid()) + ".txt");
  sdk::ConfigureJavaClasses("com.stackyard.test");
  JavaBridge::Configure({.options = {"-Xlog:class+load=info:file=" + classLog.string()},
                         .preloadClasses = {"com.example.NotThere"}});
  stackyard_test::ConfigureJniChecks();
  JavaBridge::StartInBackground();
  while (JavaBridge::Starting()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(JavaBridge::Started()) << JavaBridge::unavailableReason();
  std::ifstream in(classLog);
  const std::string loaded{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::filesystem::remove(classLog);
  // The publisher's message class is only loaded by its first message otherwise.
  EXPECT_NE(loaded.find("com.ostrevin.vixoinit.VixoSDKInit$Message "), std::string::npos);
  EXPECT_NE(loaded.find("com.stackyard.engine.GamePlayer "), std::string::npos);

  EXPECT_THROW(JavaBridge::FindClass("com.example.NotThere"), JavaError);
  const JavaClass player = JavaBridge::FindClass(JavaBridge::kPlayerClass);
  const JavaObject activity = JavaBridge::GetStatic<JavaObject>(player, "currentActivity");
  EXPECT_EQ(JavaBridge::ToString(activity), "GameActivity{com.stackyard.test}");
}

}  // namespace

namespace {

// A build without the bridge answers every call as a machine without a JVM does.
TEST(JavaBridgeOff, EveryCallIsABridgeError) {
  if (!sdk::JavaClassesJar().empty()) GTEST_SKIP() << "built with the Java bridge";
  EXPECT_FALSE(eng::JavaBridge::Available());
  EXPECT_THROW(eng::JavaBridge::FindClass("com.ostrevin.vixoinit.VixoSDKInit"), eng::JavaError);
  EXPECT_FALSE(eng::JavaBridge::Guard("test", [] { eng::JavaBridge::FindClass("java.lang.String"); }));
}

}  // namespace
