// `stackyard sim` with the bot, as a user runs it: exit codes, the report on stdout and in a
// JSON file, the progress line, and the option errors.
#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/run_command.h"
#include "support/unique_dir.h"

namespace {

struct SimRun {
  int exitCode = -1;
  std::string out;  // stdout
  std::string err;  // stderr
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each run gets a fresh data folder, so no save leaks from one run into the next, and no two
// cases that ctest runs at once share one.
SimRun Sim(const std::string& args, const std::string& env = "") {
  const std::string scratch = stackyard_test::UniqueDir("sim-cli");
  const std::string dir = scratch + "/data";
  const std::string errFile = scratch + "/stderr";
  const std::string command = "STACKYARD_DATA_DIR='" + dir + "' " + env + " timeout -k 10 120 '" STACKYARD_BINARY "' sim " + args +
                              " 2>'" + errFile + "'";
  stackyard_test::RunResult r = stackyard_test::RunCommand(command);
  SimRun run;
  run.exitCode = r.exitCode;
  run.out = std::move(r.output);
  run.err = Slurp(errFile);
  return run;
}

TEST(SimCli, BotPlaysALevelToItsEndAndWritesTheReport) {
  const std::string report = stackyard_test::UniqueDir("sim-cli-report") + "/report/run.json";
  std::filesystem::remove_all(std::filesystem::path(report).parent_path());
  SimRun r = Sim("--bot --until level-complete --seed 3 --report '" + report + "'");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("outcome: levels complete (1 of 1 levels)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(": complete in "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("x real time"), std::string::npos) << r.out;
  // Not a terminal and no --progress: no progress line.
  EXPECT_EQ(r.err.find('\r'), std::string::npos) << r.err;

  const auto j = nlohmann::json::parse(Slurp(report));
  EXPECT_EQ(j["outcome"], "levels complete");
  ASSERT_FALSE(j["levels"].empty());
  EXPECT_EQ(j["levels"][0]["complete"], true);
  EXPECT_FALSE(j["levels"][0]["purchases"].empty());
  // No temporary file is left beside the report.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(report).parent_path())) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST(SimCli, ProgressLineOnRequest) {
  SimRun r = Sim("--bot --seconds 30 --progress");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.err.find('\r'), std::string::npos) << r.err;
  for (const char* word : {"money ", "bought ", "/30 s"}) EXPECT_NE(r.err.find(word), std::string::npos) << r.err;
  // The line is closed before the process ends, and the report goes to stdout only.
  EXPECT_EQ(r.err.back(), '\n');
  EXPECT_EQ(r.err.find("frames:"), std::string::npos);
}

TEST(SimCli, OptionErrors) {
  struct Case {
    const char* args;
    const char* expected;  // in stderr
  };
  for (const Case& c : {Case{"--until level-complete", "needs --bot"}, Case{"--bot --until forever", "--until"},
                        Case{"--bot --levels 0", "--levels"}, Case{"--bot --progress --no-progress", "excludes"},
                        Case{"--bot --sample-level /no/such/file.json", "--sample-level"},
                        Case{"--bot --stall-seconds -1", "--stall-seconds"},
                        // Values every range test lets through, and ones that wrap or mean "not given".
                        Case{"--seconds nan", "--seconds"}, Case{"--frame-time nan", "--frame-time"},
                        Case{"--seconds 1e308", "--seconds"}, Case{"--bot --stall-seconds nan", "--stall-seconds"},
                        Case{"--seed -1", "--seed"}, Case{"--seed 18446744073709551616", "--seed"},
                        Case{"--data-dir ''", "--data-dir"}, Case{"--log-file ''", "--log-file"},
                        // The range in the message is the option's own, in short numbers.
                        Case{"--bot --levels 0", "--levels: expected a whole number from 1 to 100000, got \"0\"\n"},
                        Case{"--bot --levels 100001", "from 1 to 100000"},
                        Case{"--bot --levels 99999999999999999999", "from 1 to 100000"}}) {
    SimRun r = Sim(c.args);
    EXPECT_EQ(r.exitCode, 1) << c.args;
    EXPECT_EQ(r.out.find("frames:"), std::string::npos) << c.args << "\n" << r.out;
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.args << "\n" << r.err;
  }
}

// A data folder whose save folder is taken by a file: every save fails. The run says so on
// stderr and in the report, and ends with its own exit code, not as a success.
TEST(SimCli, ARunWhoseEverySaveFailedSaysSoAndFails) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(stackyard_test::UniqueDir("sim-cli-nosave")) / "data";
  fs::create_directories(dir);
  std::ofstream(dir / "SaveData") << "not a folder";
  const std::string report = (dir.parent_path() / "report.json").string();
  SimRun r = Sim("--bot --skip-boot --seconds 20 --report '" + report + "'", "STACKYARD_DATA_DIR='" + dir.string() + "'");
  EXPECT_EQ(r.exitCode, 5) << r.out << r.err;
  EXPECT_NE(r.err.find("[warning] cannot create the save directory"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("no progress was saved"), std::string::npos) << r.err;
  const nlohmann::json j = nlohmann::json::parse(Slurp(report), nullptr, false);
  ASSERT_TRUE(j.is_object());
  EXPECT_EQ(j["exitCode"], 5);
  EXPECT_EQ(j["saves"]["written"], 0);
  EXPECT_GE(j["saves"]["failed"].get<int>(), 2);  // the level's node list at its start, the quit

  // The same run with a usable folder counts its saves and succeeds.
  fs::remove(dir / "SaveData");
  SimRun ok = Sim("--bot --skip-boot --seconds 20 --report '" + report + "'", "STACKYARD_DATA_DIR='" + dir.string() + "'");
  EXPECT_EQ(ok.exitCode, 0) << ok.out << ok.err;
  EXPECT_NE(ok.out.find(" written, 0 failed, 0 save files set aside"), std::string::npos) << ok.out;
}

TEST(SimCli, ABadSampleLevelFileIsNamedAndFails) {
  const std::string file = stackyard_test::UniqueDir("sim-cli-sample") + "/bad_sample.json";
  std::ofstream(file) << R"({"payZones": [{"cost": -3}]})";
  SimRun r = Sim("--bot --sample-level '" + file + "'");
  EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
  EXPECT_NE(r.err.find("/payZones/0/cost"), std::string::npos) << r.err;
  // A device has no end: the read stops at the size bound of every file read from outside.
  r = Sim("--bot --sample-level /dev/zero");
  EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
  EXPECT_NE(r.err.find("/dev/zero: more than the 1048576 bytes"), std::string::npos) << r.err;
}

TEST(SimCli, ABadLevelFileFailsTheRunWhenItsLevelIsNeeded) {
  namespace fs = std::filesystem;
  const char* assets = std::getenv("STACKYARD_ASSETS_DIR");
  ASSERT_NE(assets, nullptr);
  const fs::path copy = fs::path(stackyard_test::UniqueDir("sim-cli-levels")) / "assets";
  fs::remove_all(copy);
  fs::copy(assets, copy, fs::copy_options::recursive);
  std::ofstream(copy / "levels" / "world0.json") << R"({"level": 0, "nodes": [{"id": 0, "areas": [{"payZone": {"cost": -1}}]}]})";
  const std::string env = "STACKYARD_ASSETS_DIR='" + copy.string() + "'";

  // A run that never reaches a level does not read its file.
  SimRun quick = Sim("--seconds 0", env);
  EXPECT_EQ(quick.exitCode, 0) << quick.out << quick.err;
  // One that does ends at that frame, naming the file; nothing of the level was built.
  SimRun r = Sim("--skip-boot --seconds 10", env);
  EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
  EXPECT_NE(r.err.find((copy / "levels" / "world0.json").string() + ": /nodes/0/areas/0/payZone/cost"), std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("frames: 1\n"), std::string::npos) << r.out;
}

}  // namespace
