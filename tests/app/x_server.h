#pragma once
// The window tests' X server: each run of the binary gets one of its own (scripts/with_xvfb.sh),
// so the test sees the game's exit code and never a wrapper's clean-up error.
#include <cstdlib>
#include <string>

namespace stackyard_test {

// Put before a command line: "<kWithX> binary args" runs it under a fresh Xvfb.
inline const std::string kWithX = "'" STACKYARD_TESTS_DIR "/app/scripts/with_xvfb.sh'";

inline bool HaveXvfb() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

inline constexpr const char* kNoXvfb = "Xvfb is not installed (package xvfb); run scripts/bootstrap";

}  // namespace stackyard_test
