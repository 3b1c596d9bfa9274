/*
 * Gathers timed steps from two threads into one shared list under a mutex, then formats them as a
 * single line, picking out each thread's steps in turn.
 */
#include "start_up_times.h"

#include <fmt/format.h>

#include "launch_clock.h"

namespace app {

void StartUpTimes::Begin(Thread thread, double ms) {
  std::lock_guard lock(mutex_);
  begin_[static_cast<int>(thread)] = ms;
}

// Takes no lock itself: the overload it calls does, and std::mutex must not be locked twice by one
// thread.
void StartUpTimes::Begin(Thread thread) { Begin(thread, LaunchClock::MillisecondsSinceLaunch()); }

void StartUpTimes::Mark(std::string_view step, Thread thread, double ms) {
  std::lock_guard lock(mutex_);
  steps_.push_back({std::string(step), thread, ms});
}

void StartUpTimes::Mark(std::string_view step, Thread thread) {
  Mark(step, thread, LaunchClock::MillisecondsSinceLaunch());
}

std::string StartUpTimes::Format() const {
  std::lock_guard lock(mutex_);
  auto steps = [&](Thread thread) {
    std::string out;
    // Without a Begin this is 0, the launch, so a first mark at 12.3 reads (+12.3).
    double previous = begin_[static_cast<int>(thread)];
    for (const Step& s : steps_) {
      if (s.thread != thread) continue;
      out += fmt::format("{}{} {:.1f} (+{:.1f})", out.empty() ? "" : ", ", s.name, s.ms, s.ms - previous);
      previous = s.ms;
    }
    return out;
  };
  std::string line = "play: start-up (ms after launch): " + steps(Thread::Main);
  const std::string beside = steps(Thread::Beside);
  if (!beside.empty()) line += "; beside: " + beside;
  return line;
}

}  // namespace app
