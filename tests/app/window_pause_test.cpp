// Focus loss and minimising under a real window manager pause the game: nothing steps (the game
// time stands still across the pause) and the window sleeps in the event wait (~0 CPU).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/run_command.h"
#include "x_server.h"

namespace {

bool HaveTool(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

std::string RunScript() {
  const std::string script = std::string(STACKYARD_TESTS_DIR) + "/app/scripts/focus_pause.sh";
  const std::string level = std::string(STACKYARD_TESTS_DIR) + "/app/fixtures/render_level.json";
  // A folder of its own: several checkouts may run this test on one machine at once.
  std::string work = testing::TempDir() + "stackyard-focus-pause-XXXXXX";
  if (!mkdtemp(work.data())) return "cannot make a temporary folder";
  const std::string command = "timeout -k 10 90 " + stackyard_test::kWithX + " -s 600x1000x24 '" + script + "' '" STACKYARD_BINARY
                              "' '" + level + "' '" + work + "' 2>&1";
  const std::string out = stackyard_test::RunCommand(command).output;
  std::error_code ec;
  std::filesystem::remove_all(work, ec);
  return out;
}

TEST(WindowPause, FocusLossAndMinimiseStopTheGameAndSleep) {
  for (const char* tool : {"Xvfb", "openbox", "xdotool"})
    if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed (scripts/bootstrap installs it)";
  const std::string out = RunScript();
  ASSERT_NE(out.find("exit 0"), std::string::npos) << out;

  // Another window focused, then the game window minimised: two pauses, and the game time on
  // resuming is the game time on pausing.
  std::regex pair(R"(paused at ([0-9.]+) s of game time\nplay: resumed at ([0-9.]+) s)");
  std::vector<std::pair<std::string, std::string>> pauses;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), pair); it != std::sregex_iterator(); ++it)
    pauses.emplace_back((*it)[1], (*it)[2]);
  ASSERT_EQ(pauses.size(), 2u) << out;
  for (const auto& [at, resumed] : pauses) EXPECT_EQ(at, resumed) << out;
  EXPECT_LT(std::stod(pauses[0].first), std::stod(pauses[1].first)) << "the game plays again between the pauses\n" << out;

  // A second of lying paused costs a few hundredths of a second of CPU at most.
  std::regex idle(R"(idle-ticks (\w+) (-?\d+))");
  int phases = 0;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), idle); it != std::sregex_iterator(); ++it, ++phases)
    EXPECT_LE(std::stoi((*it)[2]), 3) << (*it)[1] << "\n" << out;
  EXPECT_EQ(phases, 2) << out;
}

}  // namespace
