#pragma once
// When the player launched the game, for the window's "first frame" figure. `stackyard play`
// hands over to `stackyard-play` (window_front_end.h), so the launcher notes the moment its own
// main() began and passes it on in the environment; a front-end started directly counts from its
// own main(). The clock is CLOCK_MONOTONIC, which exec does not reset.
#include <cstdint>

namespace app {

class LaunchClock {
 public:
  static constexpr const char* kVariable = "STACKYARD_LAUNCHED_AT_NS";

  // Call first thing in main(): takes the launch moment from the launcher's variable when it
  // holds a plausible one (not in the future, at most a minute ago), else now. The variable is
  // removed, so nothing started by the game inherits it.
  static void Begin();
  // Puts the launch moment into the environment for the process that replaces this one.
  static void HandOver();
  // Milliseconds since the launch moment.
  static double MillisecondsSinceLaunch();
  // Begin() was called (a front-end's main(); not a test that runs the game in its own process).
  static bool Begun();

  static int64_t NowNs();
};

}  // namespace app
