#pragma once
// Runs a shell command line from a test and keeps what it printed. The tests that start the real
// binary share it, so each binary's tests merge into one file of a unity build.
//
// The command line runs in a process group of its own, and whatever of the group is still there
// when the command line has ended (or has run past its time) is killed. `timeout` alone is not
// enough: it ends its own child, and a binary under xvfb-run or a script that does not end on the
// TERM (one hung in its quit) would be left running, with the test waiting on its output until
// ctest gives up on it and leaves it behind.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>

namespace stackyard_test {

struct RunResult {
  int exitCode = -1;    // -1 when the command line did not exit by itself
  bool timedOut = false;
  std::string output;   // stdout, and stderr when the command line sends 2>&1
};

// Under ctest's limit for a test (tests/CMakeLists.txt), so this one fires first.
inline constexpr std::chrono::seconds kCommandTimeLimit{240};

inline RunResult RunCommand(const std::string& command, std::chrono::seconds limit = kCommandTimeLimit) {
  RunResult result;
  int fds[2];
  if (pipe(fds) != 0) return result;
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return result;
  }
  if (pid == 0) {
    setpgid(0, 0);
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  setpgid(pid, pid);  // also here: the group must exist before the kill below, whoever runs first
  close(fds[1]);

  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  bool exited = false;
  std::array<char, 4096> buffer;
  for (;;) {
    pollfd p{fds[0], POLLIN, 0};
    const int ready = poll(&p, 1, 100);
    if (ready > 0) {
      const ssize_t n = read(fds[0], buffer.data(), buffer.size());
      if (n > 0) {
        result.output.append(buffer.data(), static_cast<size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      break;  // every writer has closed the pipe
    }
    if (ready < 0 && errno != EINTR) break;
    if (!exited && waitpid(pid, &status, WNOHANG) == pid) exited = true;
    // The command line is gone and nothing more came: a process it left holds the pipe open.
    if (exited && ready == 0) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      result.timedOut = true;
      break;
    }
  }
  kill(-pid, SIGKILL);
  if (!exited) exited = waitpid(pid, &status, 0) == pid;
  close(fds[0]);
  if (result.timedOut) {
    result.output += "\n[the command ran past " + std::to_string(limit.count()) + " s and was killed]\n";
  } else if (exited && WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  }
  return result;
}

inline bool HasXvfbRun() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

}  // namespace stackyard_test
