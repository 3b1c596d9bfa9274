/*
 * Holds one launch moment for the whole process, in monotonic nanoseconds: set from the clock or
 * the environment, written back for a process that replaces this one, and subtracted from the
 * current time. Zero means not begun, so Begin has to run before an elapsed time means anything.
 */
#include "launch_clock.h"

#include <time.h>

#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

namespace app {

namespace {
int64_t g_launchNs = 0;
constexpr int64_t kMaxHandOverNs = 60'000'000'000;  // a launcher older than this is not ours
}  // namespace

int64_t LaunchClock::NowNs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

void LaunchClock::Begin() {
  const int64_t now = NowNs();
  // The own clock reading goes in first, so a missing or refused variable still leaves a valid
  // moment.
  g_launchNs = now;
  const char* given = std::getenv(kVariable);
  if (!given) return;
  const std::string text = given;
  ::unsetenv(kVariable);
  int64_t at = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), at);
  // The whole text has to be one number: "12x" stops from_chars early and is refused.
  if (ec == std::errc() && end == text.data() + text.size() && at > 0 && at <= now && now - at <= kMaxHandOverNs)
    g_launchNs = at;
}

void LaunchClock::HandOver() {
  if (g_launchNs > 0) ::setenv(kVariable, std::to_string(g_launchNs).c_str(), 1);
}

bool LaunchClock::Begun() { return g_launchNs > 0; }

double LaunchClock::MillisecondsSinceLaunch() { return static_cast<double>(NowNs() - g_launchNs) / 1e6; }

}  // namespace app
