/*
 * Runs a list of commands as child processes, a limited number at a time, and returns one outcome
 * per command. Run fills the free slots through Start, waits for a child to end, records its
 * result and redraws the progress line. A signal handler only sets a flag, which Run checks
 * between steps; once it is set, no more jobs start and the running ones are ended and reaped.
 */
#include "job_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>

extern char** environ;

namespace app {

namespace {

// A handler may interrupt the code at any point, and volatile sig_atomic_t is a type it may write
// to without a lock.
volatile sig_atomic_t g_interrupt = 0;

void OnInterrupt(int) { g_interrupt = 1; }

// Ctrl-C and TERM set the flag for the run's duration; the old handlers come back after it.
class InterruptGuard {
 public:
  InterruptGuard() {
    // Cleared before the handlers go in, so an interrupt from an earlier run does not stop this
    // one.
    g_interrupt = 0;
    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a wait for a child returns at once with EINTR
    sigaction(SIGINT, &sa, &oldInt_);
    sigaction(SIGTERM, &sa, &oldTerm_);
  }
  ~InterruptGuard() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGTERM, &oldTerm_, nullptr);
  }

 private:
  struct sigaction oldInt_ {}, oldTerm_ {};
};

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

JobRunner::JobRunner(int parallel, bool progress, std::FILE* out)
    : parallel_(std::max(1, parallel)), progress_(progress), out_(out) {}

std::string JobRunner::ProgressText(size_t done, size_t total, size_t failed, double elapsed) {
  constexpr int kWidth = 30;
  // Integer division rounds down, so 7 of 20 gives 210 / 20 = 10 marks and the bar is full only
  // when all jobs are done. An empty list shows a full bar instead of dividing by zero.
  const int filled = total > 0 ? static_cast<int>(kWidth * done / total) : kWidth;
  std::string bar = "[" + std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(kWidth - filled), '.') + "]";
  std::string left = "--:--";
  if (done > 0 && done < total) {
    // Assumes the remaining jobs take the average time so far: 4 of 10 done in 60 s leaves 6 * 15
    // = 90 s, shown as 1:30. Adding 0.5 rounds to the nearest second.
    const int seconds = static_cast<int>(elapsed / static_cast<double>(done) * static_cast<double>(total - done) + 0.5);
    left = fmt::format("{}:{:02}", seconds / 60, seconds % 60);
  } else if (done >= total) {
    left = "0:00";
  }
  return fmt::format("{} {}/{} runs, {} failed, {} left", bar, done, total, failed, left);
}

void JobRunner::Draw(size_t done, size_t total, size_t failed, double elapsed, bool force) {
  if (!progress_) return;
  // Limits redraws to about ten a second; Run forces the first and the last one, so the final
  // counts are always shown.
  if (!force && lastDraw_ >= 0 && elapsed - lastDraw_ < 0.1) return;
  lastDraw_ = elapsed;
  fmt::print(out_, "\r\x1b[2K{}", ProgressText(done, total, failed, elapsed));
  std::fflush(out_);
}

pid_t JobRunner::Start(const JobCommand& command) const {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, command.stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, command.stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // A group of its own: the terminal's Ctrl-C goes to the runner, which ends the child itself.
  posix_spawnattr_setpgroup(&attr, 0);
  // The child begins with the default action for both signals, so the TERM sent by Run ends it
  // unless it sets a handler of its own.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
  std::vector<char*> argv;
  for (const std::string& a : command.argv) argv.push_back(const_cast<char*>(a.c_str()));
  // The list must end in a null pointer. Its entries point into the command's strings, and argv[0]
  // is used as a path without a PATH search.
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ) != 0) pid = -1;
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Outcomes keep the order of the commands whatever order the jobs end in, because running maps
// each process id back to its command's index.
std::vector<JobOutcome> JobRunner::Run(const std::vector<JobCommand>& commands) {
  InterruptGuard guard;
  std::vector<JobOutcome> outcomes(commands.size());
  std::map<pid_t, size_t> running;
  std::vector<std::chrono::steady_clock::time_point> started(commands.size());
  const auto start = std::chrono::steady_clock::now();
  size_t next = 0, done = 0, failed = 0;
  Draw(0, commands.size(), 0, 0.0, true);

  while (next < commands.size() || !running.empty()) {
    while (!g_interrupt && next < commands.size() && running.size() < static_cast<size_t>(parallel_)) {
      const size_t i = next++;
      started[i] = std::chrono::steady_clock::now();
      const pid_t pid = Start(commands[i]);
      // A job that cannot start takes no slot, so the inner loop goes straight on to the next one.
      if (pid <= 0) {
        outcomes[i].state = JobOutcome::State::FailedToStart;
        ++done;
        ++failed;
        continue;
      }
      running[pid] = i;
    }
    if (g_interrupt) break;
    // Every start in this round failed; waiting would find no child, so the outer condition
    // decides whether to go on.
    if (running.empty()) continue;
    int status = 0;
    const pid_t pid = waitpid(-1, &status, 0);
    if (pid < 0) {
      if (errno == EINTR) continue;
      break;  // no children left to wait for: cannot happen while `running` holds any
    }
    auto it = running.find(pid);
    // Waiting for -1 can also return a child of this process that was not started here; it is
    // passed over.
    if (it == running.end()) continue;
    JobOutcome& o = outcomes[it->second];
    o.state = JobOutcome::State::Finished;
    // Follows the shell's convention for a child ended by a signal: SIGKILL, number 9, gives 137.
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    o.seconds = Since(started[it->second]);
    running.erase(it);
    ++done;
    if (o.exitCode != 0) ++failed;
    Draw(done, commands.size(), failed, Since(start), false);
  }

  if (g_interrupt) {
    interrupted_ = true;
    // A negative id signals the child's whole process group, including processes it started
    // itself. All groups are signalled before the first wait, so the jobs shut down side by side.
    for (const auto& [pid, index] : running) kill(-pid, SIGTERM);
    for (const auto& [pid, index] : running) {
      int status = 0;
      // Another signal can break off the wait, so it is repeated until the child is reaped.
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      outcomes[index].state = JobOutcome::State::Interrupted;
      outcomes[index].seconds = Since(started[index]);
    }
    running.clear();
  }
  Draw(done, commands.size(), failed, Since(start), true);
  if (progress_) fmt::print(out_, "\n");
  return outcomes;
}

}  // namespace app
