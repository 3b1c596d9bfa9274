/*
 * Checks the process-wide log switch through both its static and its instance calls, reading back
 * through a capture what reached the log. LoggerW's switch and the engine's own log setting are
 * separate gates, and a line comes out only when both are on. The last test races eight threads
 * for the shared instance.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "framework/logger_w.h"
#include "framework_fixture.h"

namespace {

// The switch is process-wide: each test leaves it on.
class LoggerWTest : public ::testing::Test {
 protected:
  void TearDown() override { LoggerW::Open(); }
  fwtest::LogCapture log;
};

TEST_F(LoggerWTest, LogWritesAnInfoLineAndTheSwitchGatesIt) {
  LoggerW::Log("first");
  LoggerW::Close();
  LoggerW::Log("while closed");
  // The instance call obeys the same switch as the static one, so of the five writes only "first",
  // 42 and "again" get out.
  LoggerW::INSTANCE()->DebugLog("still closed");
  LoggerW::Open();
  LoggerW::Log(42);
  LoggerW::INSTANCE()->CloseLogger();
  EXPECT_FALSE(LoggerW::INSTANCE()->open);
  LoggerW::INSTANCE()->OpenLogger();
  LoggerW::INSTANCE()->DebugLog(std::string("again"));

  auto lines = log.lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "first");
  EXPECT_EQ(lines[1].text, "42");
  EXPECT_EQ(lines[2].text, "again");
  for (auto& l : lines) EXPECT_EQ(l.level, eng::LogLevel::Info);
}

TEST_F(LoggerWTest, EngineLogSwitchedOffWritesNothingEvenWithTheSwitchOn) {
  eng::Log::SetEnabled(false);
  LoggerW::Log("release build");
  // Put back before the checks, because TearDown reopens only LoggerW's switch and not this one.
  eng::Log::SetEnabled(true);
  EXPECT_TRUE(LoggerW::INSTANCE()->open);
  EXPECT_TRUE(log.lines().empty());
}

TEST(LoggerWThreads, RacingFirstAccessesGetOneInstance) {
  std::vector<LoggerW*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = LoggerW::INSTANCE(); });
  for (auto& t : threads) t.join();
  for (LoggerW* p : seen) EXPECT_EQ(p, seen[0]);
}

}  // namespace
