#pragma once
// The window front-end is a binary of its own, `stackyard-play`, installed next to `stackyard`.
// A headless run then maps only what it uses: the window, GL, ImGui and audio libraries (some
// fifty shared objects, most of the start-up time) are loaded only when a window is wanted.
// `stackyard play` replaces itself with that binary, passing the same arguments, so the two
// parse one command line and the process, its output and its exit code stay the player's.
#include <string>

namespace app {

class WindowFrontEnd {
 public:
  static constexpr const char* kBinaryName = "stackyard-play";

  // The front-end next to the running binary: the folder of /proc/self/exe (else of argv0,
  // when it names a path) joined with kBinaryName.
  static std::string Path(const char* argv0);

  // Runs the window front-end in place of this process with argv[1..]. Returns only on
  // failure, with the exit code for it, after saying on stderr what is missing.
  static int Exec(int argc, char** argv);

  // Whether a window can open here: $DISPLAY or $WAYLAND_DISPLAY is set, or $SDL_VIDEODRIVER
  // names a driver on purpose (an off-screen one, say). Without, SDL would fall back to an
  // off-screen window that nobody sees and that never ends.
  static bool HaveDisplay();
  // What to say then: the headless run, and a virtual display to watch in.
  static std::string NoDisplayHint(const char* argv0);
};

}  // namespace app
