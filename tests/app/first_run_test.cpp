// What a newcomer meets first: `make run`'s headless run (progress line to its end, the short
// summary) and `play` on a machine without a display.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/run_command.h"
#include "support/unique_dir.h"

namespace {

// A file that cannot be opened gives an empty string and no error, so a missing stderr file shows
// up as failed text checks in the caller.
std::string SlurpFirstRun(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(FirstRun, TheHeadlessRunDrawsItsLineToTheEndAndSumsUpWhereTheSaveWent) {
  const std::string scratch = stackyard_test::UniqueDir("first-run");
  // The progress line is drawn on stderr, which goes to a file of its own; r.output then holds
  // stdout alone and the summary checks cannot match progress text.
  const std::string command = "STACKYARD_DATA_DIR='" + scratch + "/data' '" STACKYARD_HEADLESS_FILE
                              "' sim --bot --seconds 120 --progress --summary 2>'" + scratch + "/err'";
  stackyard_test::RunResult r = stackyard_test::RunCommand(command);
  const std::string err = SlurpFirstRun(scratch + "/err");
  ASSERT_EQ(r.exitCode, 0) << r.output << err;
  // The last state drawn is the run's end, whatever the ads took of its game time.
  const std::string last = err.substr(err.rfind('\r') + 1);
  // Each redraw starts with a carriage return, so the text after the last one is the final state.
  // Without any, rfind gives npos, npos + 1 wraps to 0 and the whole text is checked.
  EXPECT_NE(last.find("[####################]   120.0/120 s"), std::string::npos) << last;
  EXPECT_EQ(err.back(), '\n');
  // Only the fixed wording is matched, since amounts and counts change with the game's balance.
  for (const char* words : {"Played ", "s of game time", "World 0: ", " bought", "money paid into the pay zones: $",
                            "where game time stands still", "the next run continues from there",
                            "xvfb-run -a " STACKYARD_HEADLESS_FILE "-play play --bot --screenshot shot.png"})
    EXPECT_NE(r.output.find(words), std::string::npos) << words << "\n" << r.output;
  EXPECT_NE(r.output.find("Saved in " + scratch + "/data:"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("digest:"), std::string::npos) << "the summary, not the report: " << r.output;
  EXPECT_TRUE(std::filesystem::exists(scratch + "/data/SaveData/GameData.json"));
}

TEST(FirstRun, PlayWithoutADisplayExitsAtOnceWithTheWaysToPlayOrWatch) {
  for (const char* args : {"", " play", " play --bot"}) {
    // With all three variables unset, neither the desktop running the tests nor a chosen SDL video
    // driver can supply a display. A binary that hangs is ended after 20 seconds with status 124,
    // which fails the check for 1.
    stackyard_test::RunResult r = stackyard_test::RunCommand(
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 '" STACKYARD_HEADLESS_FILE "'" + std::string(args) +
        " 2>&1");
    EXPECT_EQ(r.exitCode, 1) << args << "\n" << r.output;
    EXPECT_NE(r.output.find("no display to open the game window on"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(" sim --bot --seconds 120"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("xvfb-run -a "), std::string::npos) << r.output;
  }
}

TEST(FirstRun, ACommandsHelpNamesTheOptionsEveryCommandTakes) {
  for (const char* command : {"sim", "play"}) {
    stackyard_test::RunResult r =
        stackyard_test::RunCommand("'" STACKYARD_HEADLESS_FILE "' " + std::string(command) + " --help 2>&1");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    for (const char* option : {"--data-dir", "--seed", "--log-file", "--no-ads", "--ads-profile", "--remote-config"})
      EXPECT_NE(r.output.find(option), std::string::npos) << command << " " << option << "\n" << r.output;
  }
}

TEST(FirstRun, TheReportSaysWhenTheLoadingBarWasFull) {
  const std::string scratch = stackyard_test::UniqueDir("first-run-boot");
  // Without --skip-boot the loading screen plays out, and 10 seconds of game time reach past its
  // end at 5.02 s.
  stackyard_test::RunResult r = stackyard_test::RunCommand("STACKYARD_DATA_DIR='" + scratch + "' '" STACKYARD_HEADLESS_FILE
                                                           "' sim --seconds 10 2>/dev/null");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The times are game time, so they can be matched exactly on a slow machine too. A 2 second run
  // stops short of the first mark at 2.02 s and reports dashes instead.
  EXPECT_NE(r.output.find("boot: bar 30% at 2.02 s, 98% at 3.03 s, full at 5.02 s; the game scene at 5.02 s\n"),
            std::string::npos)
      << r.output;
}

}  // namespace
