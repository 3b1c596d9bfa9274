// The tests' command runner: no process of a command line outlives the run, whether it was left
// running in the background or ran past the time limit.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <string>
#include <thread>

#include "support/run_command.h"

namespace {

using namespace std::chrono_literals;

// Gone, or dead and waiting for its new parent to reap it. A KILL takes effect when the process
// next runs, so this waits a little (the 10 s are a bound for a loaded machine, not a measure).
bool Ended(pid_t pid) {
  for (int i = 0; i < 1000; ++i) {
    if (kill(pid, 0) != 0) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidField, name, state;
    stat >> pidField >> name >> state;
    if (state == "Z" || state == "X") return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

TEST(RunCommand, KeepsTheOutputAndTheExitCodeAndLeavesNothingRunning) {
  const stackyard_test::RunResult plain = stackyard_test::RunCommand("echo out; echo err >&2; exit 3");
  EXPECT_EQ(plain.exitCode, 3);
  EXPECT_FALSE(plain.timedOut);
  EXPECT_EQ(plain.output, "out\n");

  // A child that ignores the TERM and keeps the output pipe open, as a hung binary under
  // xvfb-run does once xvfb-run has gone.
  const stackyard_test::RunResult left =
      stackyard_test::RunCommand("(trap '' TERM; exec sleep 600) & echo $!; exit 0", 60s);
  EXPECT_EQ(left.exitCode, 0) << left.output;
  EXPECT_FALSE(left.timedOut);
  const pid_t leftPid = std::stoi(left.output);
  EXPECT_TRUE(Ended(leftPid)) << "pid " << leftPid << " still runs";

  const stackyard_test::RunResult slow = stackyard_test::RunCommand("echo $$; exec sleep 600", 1s);
  EXPECT_TRUE(slow.timedOut);
  EXPECT_EQ(slow.exitCode, -1);
  EXPECT_NE(slow.output.find("ran past 1 s and was killed"), std::string::npos) << slow.output;
  const pid_t slowPid = std::stoi(slow.output);
  EXPECT_TRUE(Ended(slowPid)) << "pid " << slowPid << " still runs";
}

}  // namespace
