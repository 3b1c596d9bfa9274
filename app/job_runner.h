#pragma once
// Runs commands as child processes, a few at a time, with a progress line (runs done, failed,
// time left) on stderr. Each child runs in its own process group with its output going to files
// of its own, so a terminal's Ctrl-C reaches this process only: it stops starting new commands,
// ends the running ones (TERM to their groups) and reports them as interrupted, and what
// finished is kept. Without Ctrl-C every command runs, however many fail.
#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

namespace app {

struct JobCommand {
  std::vector<std::string> argv;  // argv[0] is a path to the program
  std::string stdoutFile;         // where its standard output goes (truncated first)
  std::string stderrFile;
};

struct JobOutcome {
  enum class State { NotRun, Finished, Interrupted, FailedToStart };
  State state = State::NotRun;
  int exitCode = -1;    // when Finished: the exit code, or 128 + the signal that ended it
  double seconds = 0;   // wall time it ran
};

class JobRunner {
 public:
  JobRunner(int parallel, bool progress, std::FILE* out = stderr);

  // Runs them all (or until Ctrl-C); outcomes in the commands' order.
  std::vector<JobOutcome> Run(const std::vector<JobCommand>& commands);
  bool interrupted() const { return interrupted_; }

  // "[#####.....] 37/96 runs, 2 failed, 0:12 left": what the progress line shows.
  static std::string ProgressText(size_t done, size_t total, size_t failed, double elapsedSeconds);

 private:
  pid_t Start(const JobCommand& command) const;
  void Draw(size_t done, size_t total, size_t failed, double elapsed, bool force);

  int parallel_;
  bool progress_;
  std::FILE* out_;
  bool interrupted_ = false;
  double lastDraw_ = -1.0;
};

}  // namespace app
