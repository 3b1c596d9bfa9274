/*
 * Checks where the launch clock starts counting: at the moment passed in an environment variable
 * if Begin accepts it, otherwise at Begin itself.
 */
#include "launch_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using app::LaunchClock;

TEST(LaunchClock, TheLaunchersMomentIsTakenOnlyWhenPlausible) {
  // Read once for all cases. Time spent in the test only makes the ages grow, so the lower bounds
  // are exact and the upper ones loose.
  const int64_t now = LaunchClock::NowNs();
  const struct {
    const char* what;
    std::string value;
    bool taken;
  } cases[] = {
      {"five seconds ago", std::to_string(now - 5'000'000'000), true},
      {"in the future", std::to_string(now + 5'000'000'000), false},
      {"two minutes ago", std::to_string(now - 120'000'000'000), false},
      {"not a number", "soon", false},
      {"a number with a tail", std::to_string(now - 5'000'000'000) + "x", false},
      {"negative", "-5", false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    ::setenv(LaunchClock::kVariable, c.value.c_str(), 1);
    LaunchClock::Begin();
    // Begin removes the variable whether or not it took the value.
    EXPECT_EQ(std::getenv(LaunchClock::kVariable), nullptr) << c.what << ": not handed on to children";
    const double ms = LaunchClock::MillisecondsSinceLaunch();
    if (c.taken) {
      EXPECT_GE(ms, 5000.0) << c.what;
      EXPECT_LT(ms, 60000.0) << c.what;
    } else {
      EXPECT_GE(ms, 0.0) << c.what;
      EXPECT_LT(ms, 1000.0) << c.what << ": counted from Begin itself";
    }
  }
  // Handed over, the moment survives into the next Begin (the process that replaces this one).
  ::setenv(LaunchClock::kVariable, std::to_string(now - 5'000'000'000).c_str(), 1);
  LaunchClock::Begin();
  // The Begin above has removed the variable, so HandOver must set it again. Without that, the
  // next Begin would count from itself and read near 0, not 5000 or more.
  LaunchClock::HandOver();
  LaunchClock::Begin();
  EXPECT_GE(LaunchClock::MillisecondsSinceLaunch(), 5000.0);
  ::unsetenv(LaunchClock::kVariable);
}

}  // namespace
