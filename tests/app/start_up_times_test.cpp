/*
 * Checks the start-up report: a step's time is taken from the step before on its own thread, and
 * two threads marking at once lose no steps.
 */
#include "start_up_times.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using app::StartUpTimes;
using Thread = StartUpTimes::Thread;

TEST(StartUpTimes, EachThreadsStepsCountFromTheStepBeforeOnThatThread) {
  StartUpTimes times;
  times.Begin(Thread::Main, 5.0);
  times.Begin(Thread::Beside, 6.0);
  // Interleaved as the two threads finish them.
  times.Mark("video", Thread::Main, 12.0);
  times.Mark("engine", Thread::Beside, 7.5);
  times.Mark("boot scene", Thread::Beside, 30.0);
  // Counts from video at 12.0, not from the boot scene marked just before it: 52.3 - 12.0 = 40.3.
  times.Mark("window", Thread::Main, 52.3);
  times.Mark("font atlas", Thread::Beside, 36.0);
  times.Mark("first frame", Thread::Main, 80.0);
  EXPECT_EQ(times.Format(),
            "play: start-up (ms after launch): video 12.0 (+7.0), window 52.3 (+40.3), first frame 80.0 (+27.7); "
            "beside: engine 7.5 (+1.5), boot scene 30.0 (+22.5), font atlas 36.0 (+6.0)");
  // With nothing beside, the line ends with the main thread's steps.
  StartUpTimes alone;
  // Without a Begin the first step counts from 0, hence +3.0.
  alone.Mark("video", Thread::Main, 3.0);
  EXPECT_EQ(alone.Format(), "play: start-up (ms after launch): video 3.0 (+3.0)");
}

TEST(StartUpTimes, BothThreadsMarkAtOnce) {
  StartUpTimes times;
  std::thread beside([&] {
    times.Begin(Thread::Beside);
    for (int i = 0; i < 200; ++i) times.Mark("b", Thread::Beside);
  });
  for (int i = 0; i < 200; ++i) times.Mark("m");
  // Format has to come after the join, or some of the 200 marks made beside could still be absent.
  beside.join();
  const std::string line = times.Format();
  size_t marks = 0;
  for (size_t at = line.find(" (+"); at != std::string::npos; at = line.find(" (+", at + 1)) ++marks;
  EXPECT_EQ(marks, 400u);
  EXPECT_EQ(line.find("(+-"), std::string::npos) << "a thread's steps are in the order it made them";
}

}  // namespace
