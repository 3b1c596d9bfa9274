#pragma once
// Where the window's start-up goes, step by step: the moment each step ended, in milliseconds
// after the launch (LaunchClock), printed once the first frame is shown as one line:
//   play: start-up (ms after launch): video 12.3 (+6.4), window 52.7 (+40.4), ...;
//   beside: engine 13.1 (+0.5), boot scene 32.0 (+18.9), font atlas 36.1 (+4.1)
// The window and its GL context are made on the main thread while the engine, the boot scene
// and the font atlas are built on a thread beside it, so each step names its thread, and its
// "+" counts from the step before it on that thread (the first from the thread's Begin). Marks
// come in from both threads at once.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace app {

class StartUpTimes {
 public:
  enum class Thread { Main, Beside };

  // The moment `thread` began its first step (ms after launch).
  void Begin(Thread thread, double ms);
  void Begin(Thread thread);  // now
  // `step` ended at `ms` (ms after launch) on `thread`.
  void Mark(std::string_view step, Thread thread, double ms);
  void Mark(std::string_view step, Thread thread = Thread::Main);  // now

  // The line above, without a newline; marks of each thread in the order they came.
  std::string Format() const;

 private:
  struct Step {
    std::string name;
    Thread thread;
    double ms;
  };
  mutable std::mutex mutex_;
  double begin_[2] = {0.0, 0.0};
  std::vector<Step> steps_;
};

}  // namespace app
