#include "window_front_end.h"

#include "launch_clock.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace app {

std::string WindowFrontEnd::Path(const char* argv0) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) {
    // No /proc: the path the binary was started by, when it is one (not a name found on PATH).
    const std::string given = argv0 ? argv0 : "";
    if (given.find('/') == std::string::npos) return kBinaryName;
    self = fs::path(given);
  }
  return (self.parent_path() / kBinaryName).string();
}

int WindowFrontEnd::Exec(int argc, char** argv) {
  const std::string path = Path(argc > 0 ? argv[0] : nullptr);
  if (access(path.c_str(), X_OK) != 0) {
    const int error = errno;
    fmt::print(stderr, "stackyard: the window front-end {} is missing or cannot run ({}); build the `{}` target, or "
                       "run `stackyard sim` for a headless run\n",
               path, std::strerror(error), kBinaryName);
    return 1;
  }
  // Said here, before the front-end loads its fifty libraries only to find no display.
  if (!HaveDisplay()) {
    fmt::print(stderr, "{}", NoDisplayHint(argc > 0 ? argv[0] : nullptr));
    return 1;
  }
  std::vector<char*> args;
  args.reserve(static_cast<size_t>(argc) + 1);
  args.push_back(const_cast<char*>(path.c_str()));
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  // Whatever this process printed must come out before the front-end's own output.
  std::fflush(nullptr);
  LaunchClock::HandOver();
  execv(path.c_str(), args.data());
  fmt::print(stderr, "stackyard: cannot start the window front-end {}: {}\n", path, std::strerror(errno));
  return 1;
}

bool WindowFrontEnd::HaveDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
    if (const char* v = std::getenv(name); v && *v) return true;
  return false;
}

std::string WindowFrontEnd::NoDisplayHint(const char* argv0) {
  const std::string self = argv0 && *argv0 ? argv0 : "stackyard";
  return fmt::format(
      "stackyard: no display to open the game window on ($DISPLAY and $WAYLAND_DISPLAY are unset).\n"
      "  Play headless instead:     {0} sim --bot --seconds 120\n"
      "  Or watch in a virtual one: xvfb-run -a {0} play --bot\n",
      self);
}

}  // namespace app
