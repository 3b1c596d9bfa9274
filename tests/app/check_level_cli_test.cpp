// `stackyard check-level` as a designer runs it: the exit code and what it prints for a broken
// file, a file that is not JSON, a shipped level inside its band, and one played too fast.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_command.h"
#include "support/unique_dir.h"

namespace {

TEST(CheckLevelCli, ExitCodeAndReportForEachKindOfFile) {
  const std::filesystem::path dir = stackyard_test::UniqueDir("check-level");
  const std::string broken = (dir / "broken.json").string();
  std::ofstream(broken) << R"({"level": 0, "nodez": 1, "upgradeRows": {"carry": 0},
    "nodes": [{"id": 0, "areas": [{"position": [0, 0, 5], "yaw": 180, "payZone": {"cost": 5}}]}]})";
  const std::string notJson = (dir / "half.json").string();
  std::ofstream(notJson) << R"({"level": 0, "nodes": [)";
  const std::string levels = std::string(STACKYARD_TESTS_DIR) + "/../assets/levels/";
  const struct {
    std::string args;
    int exitCode;
    std::vector<std::string> lines;  // each must show in the output
  } cases[] = {
      {"'" + broken + "'", 2,
       {broken + ": /nodez: unknown key", broken + ": /upgradeRows/carry: expected a price of at least 1, got 0",
        broken + ": 2 problems"}},
      {"'" + notJson + "'", 2, {notJson + ": not valid JSON", notJson + ": 1 problem\n"}},
      {"'" + levels + "world0.json'", 0, {"no problems found", "pacing: World 0 complete in", "target 8-15 min: inside"}},
      {"'" + levels + "world1.json'", 0, {"pacing: World 1 complete in", "target 15-30 min: inside"}},
      // The same level at a fifth of its prices is played far too fast.
      {"--price-scale 0.2 '" + levels + "world0.json'", 4, {"pacing: World 0 complete in", ": OUTSIDE"}},
      {"--no-play '" + levels + "world0.json'", 0, {"no problems found"}},
      // The designer's starting point that ships beside the game.
      {"'" + levels + "../samples/two_streets.json'", 0, {"pacing: World 0 complete in", "target 3-8 min: inside"}},
  };
  for (const auto& c : cases) {
    const auto r = stackyard_test::RunCommand("'" STACKYARD_BINARY "' check-level " + c.args + " 2>/dev/null");
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.output;
    for (const std::string& line : c.lines) EXPECT_NE(r.output.find(line), std::string::npos) << c.args << ": " << line << "\n" << r.output;
  }
}

TEST(CheckLevelCli, TheShippedSampleLevelPlaysThrough) {
  const std::string sample = std::string(STACKYARD_TESTS_DIR) + "/../assets/samples/carry_loop.json";
  const std::string data = stackyard_test::UniqueDir("sample-level");
  const auto r = stackyard_test::RunCommand("STACKYARD_DATA_DIR='" + data + "' '" STACKYARD_BINARY
                                            "' sim --bot --until level-complete --sample-level '" + sample + "' 2>/dev/null");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("level CarryLoop: complete in"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("3 of 3 bought"), std::string::npos) << r.output;
}

}  // namespace
