// `stackyard sim` with the service layers: the JVM starts, the publisher's game-start and
// game-quit messages reach the Java side (and the report), the analytics events reach the
// JSON-lines file, the credentials reach no output, and a machine without a JVM plays on.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "sdk/java_classes.h"
#include "support/run_command.h"
#include "support/unique_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kKey = "KEY-5d1e-known";
constexpr const char* kSecret = "SECRET-a07c-known";

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct ServicesRun {
  int exitCode = -1;
  std::string out, err, log;
  fs::path dir;
  json report;
};

// A key shaped as the network wants it, for these runs only (not the suite's own fake one).
constexpr const char* kAdsKey = "ADSKEY_9f3b_known_only_to_this_test_00000000000000000000000000000000000000000000000000";

ServicesRun RunServicesSim(const std::string& name, const std::string& env, const std::string& args = "--seconds 2") {
  ServicesRun run;
  // Removed when the test process ends.
  run.dir = stackyard_test::UniqueDir("sim-services-" + name);
  const fs::path data = run.dir / "data", report = run.dir / "report.json", log = run.dir / "log.txt";
  const std::string command = env + " STACKYARD_VIXO_APP_ID=2024 STACKYARD_VIXO_APP_KEY=" + kKey +
                              " STACKYARD_VIXO_APP_SECRET=" + kSecret + " timeout -k 10 120 '" STACKYARD_BINARY
                              "' sim " + args + " --data-dir '" + data.string() + "' --log-file '" + log.string() +
                              "' --report '" + report.string() + "' 2>'" + (run.dir / "stderr").string() + "'";
  stackyard_test::RunResult r = stackyard_test::RunCommand(command);
  run.exitCode = r.exitCode;
  run.out = std::move(r.output);
  run.err = Slurp(run.dir / "stderr");
  run.log = Slurp(log);
  run.report = json::parse(Slurp(report), nullptr, false);
  return run;
}

// The analytics SDK's events of the run, from its JSON-lines file in the data folder.
std::vector<json> AnalyticsEvents(const fs::path& data) {
  std::vector<json> events;
  for (const auto& e : fs::directory_iterator(data))
    if (e.path().extension() == ".jsonl") {
      std::ifstream in(e.path());
      for (std::string line; std::getline(in, line);) events.push_back(json::parse(line));
    }
  return events;
}

std::vector<std::string> Ids(const std::vector<json>& events) {
  std::vector<std::string> ids;
  for (const json& e : events) ids.push_back(e["category"].get<std::string>() + " " + e.value("event_id", ""));
  return ids;
}

// Every sink of a run: stdout, stderr, the log file, the report and whatever it left in its folder.
void ExpectNowhere(const ServicesRun& r, const std::string& secret) {
  EXPECT_EQ(r.out.find(secret), std::string::npos);
  EXPECT_EQ(r.err.find(secret), std::string::npos);
  EXPECT_EQ(r.log.find(secret), std::string::npos);
  for (const auto& e : fs::recursive_directory_iterator(r.dir))
    if (e.is_regular_file()) {
      EXPECT_EQ(Slurp(e.path()).find(secret), std::string::npos) << e.path();
    }
}

TEST(SimServices, StartAndQuitMessagesAndAnalyticsEventsWithoutTheCredentials) {
  if (sdk::JavaClassesJar().empty()) GTEST_SKIP() << "built without the Java bridge";
  ServicesRun r = RunServicesSim("jvm", "");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("publisher messages: 2 (10001/101, 60001/601)\n"), std::string::npos) << r.out;

  const json& publisher = r.report["publisher"];
  ASSERT_TRUE(publisher.is_object()) << r.report.dump(1);
  EXPECT_EQ(publisher["init"]["appId"], 2024);
  EXPECT_EQ(publisher["init"]["appKey"], "***");
  EXPECT_EQ(publisher["init"]["appSecret"], "***");
  ASSERT_EQ(publisher["messages"].size(), 2u);
  const json& quit = publisher["messages"][1];
  EXPECT_EQ(quit["eventId"], "60001");
  ASSERT_EQ(quit["fields"].size(), 9u);
  EXPECT_EQ(quit["fields"][7]["key"], "allonline_time");
  EXPECT_EQ(quit["fields"][7]["type"], "long");

  const std::vector<std::string> ids = Ids(AnalyticsEvents(r.dir / "data"));
  ASSERT_GE(ids.size(), 5u) << json(ids).dump();
  EXPECT_EQ(ids[0], "user ");
  EXPECT_TRUE(ids[1] == "design Wi-Fi" || ids[1] == "design NoInternet") << ids[1];
  EXPECT_EQ(ids[2], "design TimeStamp");
  EXPECT_EQ(ids[ids.size() - 2], "design Playtime");
  EXPECT_EQ(ids.back(), "session_end ");

  for (const char* secret : {kKey, kSecret}) ExpectNowhere(r, secret);
  EXPECT_NE(r.log.find("Vixo App Id: 2024"), std::string::npos) << r.log;
}

// The JVM offers no attach socket and shares no performance file, so a run killed while it plays
// leaves nothing of the JVM in the temp folder (both live under /tmp whatever TMPDIR says).
TEST(SimServices, AKilledRunLeavesNothingOfTheJvmInTheTempFolder) {
  if (sdk::JavaClassesJar().empty()) GTEST_SKIP() << "built without the Java bridge";
  const fs::path dir = fs::path(testing::TempDir()) / ("stackyard_sim_killed_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string log = (dir / "log.txt").string();
  const std::string command =
      "'" STACKYARD_BINARY "' sim --seconds 100000 --data-dir '" + (dir / "data").string() + "' --log-file '" + log +
      "' >/dev/null 2>&1 & pid=$!; "
      "for i in $(seq 600); do grep -q 'Vixo GA Init Success' '" + log + "' 2>/dev/null && break; sleep 0.05; done; "
      "sleep 0.3; echo \"pid $pid\"; "
      "ls -a /tmp/.java_pid$pid /tmp/hsperfdata_$(id -un)/$pid 2>/dev/null | sed 's/^/running: /'; "
      "kill -KILL $pid; wait $pid; echo \"killed $?\"; "
      "ls -a /tmp/.java_pid$pid /tmp/hsperfdata_$(id -un)/$pid 2>/dev/null | sed 's/^/left: /'; "
      "grep -c 'Vixo GA Init Success' '" + log + "'";
  const stackyard_test::RunResult r = stackyard_test::RunCommand(command);
  EXPECT_NE(r.output.find("pid "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("killed 137\n"), std::string::npos) << r.output;  // it was still playing
  EXPECT_EQ(r.output.find("running: "), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("left: "), std::string::npos) << r.output;
  EXPECT_TRUE(r.output.ends_with("\n1\n")) << "the JVM was up when the run was killed:\n" << r.output;
  fs::remove_all(dir);
}

TEST(SimServices, WithoutAJvmTheErrorIsLoggedAndTheGamePlaysOn) {
  // Without the bridge no JVM is ever looked for, so there is no error to log.
  if (sdk::JavaClassesJar().empty()) GTEST_SKIP() << "built without the Java bridge";
  ServicesRun r = RunServicesSim("nojvm", "STACKYARD_JVM_LIBRARY=/nonexistent/libjvm.so");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.log.find("[warning] Java bridge: no JVM (cannot load /nonexistent/libjvm.so"), std::string::npos)
      << r.log;
  EXPECT_NE(r.log.find("[error] VixoGAManager.InitSDK: no JVM"), std::string::npos) << r.log;
  // Not initialised, the manager was not made persistent: the boot scene took it away.
  EXPECT_EQ(r.log.find("Game Quit Vixo"), std::string::npos) << r.log;
  EXPECT_NE(r.out.find("game time: 2.000 s"), std::string::npos) << r.out;
  EXPECT_TRUE(r.report["publisher"].is_null()) << r.report.dump(1);
  EXPECT_FALSE(AnalyticsEvents(r.dir / "data").empty());
}

TEST(SimServices, TheAdsKeyFromTheEnvironmentStartsTheNetworkAndReachesNoOutput) {
  static_assert(std::char_traits<char>::length(kAdsKey) == 86);
  ServicesRun r = RunServicesSim("adskey", std::string("STACKYARD_ADS_SDK_KEY=") + kAdsKey,
                                 "--bot --seconds 90 --no-progress");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.log.find("applovin SDK Init Success!"), std::string::npos) << r.log;
  EXPECT_GT(r.report["adKinds"][0]["requests"].get<int>(), 0) << r.report.dump(1);
  for (const char* secret : {kAdsKey, kKey, kSecret}) ExpectNowhere(r, secret);
}

TEST(SimServices, WithoutAnAdsKeyTheNetworkRefusesToStartAndTheGamePlaysOnWithoutAds) {
  // Long enough for the bot's first upgrade (World 0's upgrade zone lies past the first row).
  ServicesRun r = RunServicesSim("noadskey", "env -u STACKYARD_ADS_SDK_KEY", "--bot --seconds 150 --no-progress");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.log.find("[warning] ads: no SDK key in the environment variable STACKYARD_ADS_SDK_KEY; the game plays "
                       "without ads"),
            std::string::npos)
      << r.log;
  EXPECT_NE(r.log.find("[warning] ad network: no SDK key was set; the SDK does not initialise"), std::string::npos)
      << r.log;
  EXPECT_EQ(r.log.find("SDK Init Success!"), std::string::npos) << r.log;
  for (const json& kind : r.report["adKinds"]) EXPECT_EQ(kind["shows"], 0) << r.report.dump(1);
  EXPECT_GT(r.report["upgrades"].get<int>(), 0) << r.out;  // the bot played on, with coins
  EXPECT_NE(r.out.find("game time: 150.000 s"), std::string::npos) << r.out;
}

// The start-up's time stamp is the local wall clock read as seconds since 1970: under a zone
// eight hours east of UTC (a POSIX zone, no zone files needed) it runs 28,800 s ahead of UTC.
TEST(SimServices, TheStartsLocalTimeStampFollowsTheTimeZone) {
  const int64_t before = static_cast<int64_t>(std::time(nullptr));
  ServicesRun r = RunServicesSim("tz", "TZ=XST-8");
  const int64_t after = static_cast<int64_t>(std::time(nullptr));
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string tag = "当前时间戳: ";
  const size_t at = r.log.find(tag);
  ASSERT_NE(at, std::string::npos) << r.log;
  const int64_t stamp = std::stoll(r.log.substr(at + tag.size()));
  EXPECT_GE(stamp, before + 8 * 3600) << r.log;
  EXPECT_LE(stamp, after + 8 * 3600) << r.log;
  // The analytics event carries it too (as the SDK's float: within its rounding).
  bool found = false;
  for (const json& e : AnalyticsEvents(r.dir / "data"))
    if (e.value("event_id", "") == "TimeStamp") {
      found = true;
      EXPECT_NEAR(e["value"].get<double>(), static_cast<double>(stamp), 256.0) << e.dump();
    }
  EXPECT_TRUE(found);
}

}  // namespace
