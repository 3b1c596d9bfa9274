#pragma once
// Runs a shell command line from a test and keeps what it printed. The tests that start the real
// binary share it, so each binary's tests merge into one file of a unity build.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace stackyard_test {

struct RunResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr together, when the command line sends 2>&1
};

inline RunResult RunCommand(const std::string& command) {
  RunResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), n);
  const int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

inline bool HasXvfbRun() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

}  // namespace stackyard_test
