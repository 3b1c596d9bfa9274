// Runs the real `stackyard` binary and checks what a user sees: exit codes and output.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct RunResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

// `wrapper` goes before the binary (e.g. xvfb-run); `timeout` keeps a hung binary from hanging
// the suite.
RunResult RunStackyard(const std::string& args, const std::string& wrapper = "") {
  // Saves and preferences go to a scratch folder, never to the user's own.
  std::string command = "STACKYARD_DATA_DIR='" + testing::TempDir() + "stackyard_cli' timeout 60 " +
                        wrapper + " '" STACKYARD_BINARY "' " + args + " 2>&1";
  RunResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), n);
  int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

bool HasXvfbRun() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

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
  std::string dir = testing::TempDir() + "stackyard_cli_data";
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

TEST(StackyardWindow, PlayOpensAWindowAndClosesCleanly) {
  if (!HasXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed (package xvfb); run scripts/bootstrap";
  // Under the sanitizer presets, leaks inside the system's D-Bus library are not ours.
  RunResult r = RunStackyard("play --quit-after 1",
                             "env LSAN_OPTIONS=suppressions=" STACKYARD_LSAN_SUPPRESSIONS
                             ":print_suppressions=0:fast_unwind_on_malloc=0 xvfb-run -a");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("play: window 540x960, OpenGL"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(" frames in "), std::string::npos) << r.output;
}

}  // namespace
