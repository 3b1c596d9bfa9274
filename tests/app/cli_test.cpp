// Runs the real `stackyard` binary and checks what a user sees: exit codes and output.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "support/run_command.h"
#include "x_server.h"
#include "support/unique_dir.h"

namespace {

using stackyard_test::HaveXvfb;
using stackyard_test::kWithX;
using stackyard_test::RunCommand;
using stackyard_test::RunResult;

// `wrapper` goes before the binary (e.g. kWithX, an X server of its own); `timeout` keeps a hung binary from hanging
// the suite, and its -k sends a KILL when a binary stuck in its quit does not end on the TERM
// (the test would otherwise wait in pclose until ctest ends it and leaves the binary behind).
RunResult RunStackyard(const std::string& args, const std::string& wrapper = "",
                       const std::string& binary = STACKYARD_BINARY) {
  // Saves and preferences go to a scratch folder, never to the user's own.
  return RunCommand("STACKYARD_DATA_DIR='" + stackyard_test::UniqueDir("cli") + "' timeout -k 10 60 " + wrapper + " '" +
                    binary + "' " + args + " 2>&1");
}

TEST(StackyardCli, HelpListsCommandsAndGlobalOptions) {
  RunResult r = RunStackyard("--help");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  for (const char* word : {"play", "sim", "--data-dir", "--seed", "--log-file", "--version"})
    EXPECT_NE(r.output.find(word), std::string::npos) << "missing " << word << " in\n" << r.output;
}

TEST(StackyardCli, VersionPrintsNameAndVersion) {
  RunResult r = RunStackyard("--version");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, "stackyard 0.1.0\n");
}

TEST(StackyardCli, SimStepsTheRequestedGameTime) {
  // Two seconds into the start the loading screen still shows.
  RunResult boot = RunStackyard("sim --seconds 2");
  ASSERT_EQ(boot.exitCode, 0) << boot.output;
  EXPECT_NE(boot.output.find("scene: Boot\n"), std::string::npos) << boot.output;
  EXPECT_NE(boot.output.find("boot: bar 30% at -, 98% at -, full at -; the game scene at -\n"), std::string::npos) << boot.output;

  RunResult r = RunStackyard("sim --seconds 2 --skip-boot");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("scene: World 0\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("frames: 120\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("game time: 2.000 s\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("x real time"), std::string::npos) << r.output;
}

TEST(StackyardCli, SimTakesFrameTimeAndGlobalOptionsAfterTheSubcommand) {
  std::string dir = stackyard_test::UniqueDir("cli-data");
  RunResult r = RunStackyard("sim --seconds 1 --frame-time 0.02 --seed 7 --data-dir '" + dir + "'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("frames: 50\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("frame time: 0.020000 s\n"), std::string::npos) << r.output;
}

TEST(StackyardCli, BadArgumentsFailWithAMessage) {
  struct Case {
    const char* args;
    const char* expected;
  };
  for (const Case& c : {Case{"--no-such-option", "--no-such-option"},
                        Case{"sim --seconds -1", "--seconds"},
                        Case{"sim --seconds ten", "--seconds"},
                        Case{"sim --frame-time 0", "--frame-time"},
                        Case{"sim --frame-time 0.5", "--frame-time"},
                        Case{"play --window 540", "WIDTHxHEIGHT"},
                        Case{"play --quit-after -2", "--quit-after"},
                        Case{"sim play", ""}}) {
    RunResult r = RunStackyard(c.args);
    EXPECT_NE(r.exitCode, 0) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.args << "\n" << r.output;
  }
}

// A headless run must not map the window and audio stack: it is most of a start-up's cost.
// The dynamic loader lists what a binary needs without running it.
TEST(StackyardFrontEnds, OnlyTheWindowFrontEndLinksTheWindowStack) {
  if (STACKYARD_CROSS) GTEST_SKIP() << "the host's loader cannot list a cross build's libraries";
  const char* windowStack[] = {"libSDL2", "libGL", "libEGL", "libepoxy", "libX11", "libwayland", "libpulse",
                               "libasound"};
  RunResult headless = RunCommand("LD_TRACE_LOADED_OBJECTS=1 '" STACKYARD_HEADLESS_FILE "' 2>&1");
  ASSERT_EQ(headless.exitCode, 0) << headless.output;
  ASSERT_NE(headless.output.find("libc.so"), std::string::npos) << headless.output;
  for (const char* lib : windowStack)
    EXPECT_EQ(headless.output.find(lib), std::string::npos) << lib << " in\n" << headless.output;
  RunResult window = RunCommand("LD_TRACE_LOADED_OBJECTS=1 '" STACKYARD_PLAY_FILE "' 2>&1");
  ASSERT_EQ(window.exitCode, 0) << window.output;
  EXPECT_NE(window.output.find("libSDL2"), std::string::npos) << window.output;
}

TEST(StackyardFrontEnds, PlayWithoutTheWindowFrontEndSaysWhatIsMissing) {
  if (STACKYARD_CROSS) GTEST_SKIP() << "a copy of a cross build's binary needs the emulator";
  namespace fs = std::filesystem;
  const fs::path dir = stackyard_test::UniqueDir("cli-alone");
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path alone = dir / "stackyard";
  fs::copy_file(STACKYARD_HEADLESS_FILE, alone);
  fs::permissions(alone, fs::perms::owner_all);
  for (const char* args : {"", "play --quit-after 0", "--seed 3 play"}) {
    RunResult r = RunStackyard(args, "", alone.string());
    EXPECT_EQ(r.exitCode, 1) << args << "\n" << r.output;
    EXPECT_NE(r.output.find((dir / "stackyard-play").string() + " is missing"), std::string::npos)
        << args << "\n" << r.output;
  }
  // The headless commands need nothing beside the binary.
  RunResult sim = RunStackyard("sim --seconds 0", "", alone.string());
  EXPECT_EQ(sim.exitCode, 0) << sim.output;
  fs::remove_all(dir);
}

TEST(StackyardWindow, PlayOpensAWindowAndClosesCleanly) {
  if (!HaveXvfb()) GTEST_SKIP() << stackyard_test::kNoXvfb;
  RunResult r = RunStackyard("play --quit-after 1", kWithX);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("play: window 540x960, OpenGL"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(" frames in "), std::string::npos) << r.output;
  // The launch-to-first-frame figure.
  std::smatch first;
  ASSERT_TRUE(std::regex_search(r.output, first, std::regex(R"(play: first frame shown ([0-9]+\.[0-9]) ms after launch)")))
      << r.output;
  const double ms = std::stod(first[1]);
  EXPECT_GT(ms, 0.0);
  EXPECT_LT(ms, 60000.0);
  // Where that time went: the window and its GL context on the main thread, the boot scene and
  // the font atlas beside them, joined before the shaders and the first frame.
  std::smatch line;
  ASSERT_TRUE(std::regex_search(
      r.output, line,
      std::regex(R"(play: start-up \(ms after launch\): video [0-9.]+ \(\+[0-9.]+\), window [0-9.]+ \(\+[0-9.]+\), )"
                 R"(GL context [0-9.]+ \(\+[0-9.]+\), joined ([0-9.]+) \(\+[0-9.]+\), shaders [0-9.]+ \(\+[0-9.]+\), )"
                 R"(first step [0-9.]+ \(\+[0-9.]+\), first frame ([0-9.]+) \(\+[0-9.]+\); )"
                 R"(beside: engine [0-9.]+ \(\+[0-9.]+\), boot scene [0-9.]+ \(\+[0-9.]+\), font atlas ([0-9.]+) \(\+[0-9.]+\)\n)")))
      << r.output;
  EXPECT_EQ(line[2], first[1]) << "the same first frame";
  EXPECT_GE(std::stod(line[1]), std::stod(line[3])) << "joined once the font atlas was built";
}

}  // namespace
