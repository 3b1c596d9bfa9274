/*
 * Checks the logger's outputs: stderr, an optional file and a sink. Its settings are static and
 * outlive a test, so the tests that turn the switch off, open a file or install a layer table undo
 * that before they end. A log file is closed with SetFile("") before its lines are read back.
 * Sinks get the bare text with the level as a separate argument, while stderr and the file get
 * prefixed lines.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "services_test_support.h"

namespace eng {
namespace {

using testing::LogCapture;
using testing::TempDir;

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The switch is the release build's: it hides info lines only, so a failure still shows.
TEST(Log, TheSwitchHidesInfoLinesButNeverWarningsOrErrors) {
  LogCapture log;
  Log::Info("one {}", 1);
  Log::Warning("two");
  Log::Error("three");
  Log::SetEnabled(false);
  EXPECT_FALSE(Log::Enabled());
  Log::Info("hidden");
  // Calling Write directly with the Info level must obey the same switch as the Info wrapper.
  Log::Write(LogLevel::Info, "hidden");
  Log::Warning("still a warning");
  Log::Error("still an error");
  Log::SetEnabled(true);
  Log::Info("four");
  // Of the eight messages two are hidden, which leaves six. The assertion guards the indexing
  // below.
  ASSERT_EQ(log.lines().size(), 6u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Info);
  EXPECT_EQ(log.lines()[0].text, "one 1");
  EXPECT_EQ(log.lines()[1].level, LogLevel::Warning);
  EXPECT_EQ(log.lines()[2].level, LogLevel::Error);
  EXPECT_EQ(log.lines()[3].text, "still a warning");
  EXPECT_EQ(log.lines()[4].text, "still an error");
  EXPECT_EQ(log.lines()[5].text, "four");
}

TEST(Log, DefaultOutputAndLogFileCarryTheLevelPrefix) {
  TempDir dir;
  const std::string file = dir / "stackyard.log";
  // No LogCapture here, because the default stderr output is itself under test.
  ASSERT_TRUE(Log::SetFile(file));
  ::testing::internal::CaptureStderr();
  Log::Info("加载完成");
  Log::Warning("w");
  Log::Error("e");
  const std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(Log::SetFile(""));
  Log::Info("after close");  // not in the file any more
  EXPECT_EQ(err, "[info] 加载完成\n[warning] w\n[error] e\n");
  EXPECT_EQ(ReadLines(file), (std::vector<std::string>{"[info] 加载完成", "[warning] w", "[error] e"}));
}

TEST(Log, FileKeepsGettingLinesWhileASinkCapturesThem) {
  TempDir dir;
  const std::string file = dir / "log.txt";
  LogCapture log;
  ASSERT_TRUE(Log::SetFile(file));
  Log::Info("both");
  ASSERT_TRUE(Log::SetFile(""));
  // Exactly one line also means that opening and closing the file log nothing themselves.
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(ReadLines(file), std::vector<std::string>{"[info] both"});
}

// The layer comes from the file of the call: this test's own, here, and the wrappers' callers'.
std::string_view TestLayerOf(std::string_view file) {
  // Only the end of the path is compared, since the directories in front depend on how the build
  // names the file. If a wrapper passed its own file instead of its caller's, "elsewhere" would
  // appear in the output.
  return file.ends_with("services_log_test.cpp") ? std::string_view("tests") : std::string_view("elsewhere");
}

TEST(Log, TheLayerTableNamesTheCallersLayerInFrontOfTheLevelButNotToTheSink) {
  TempDir dir;
  const std::string file = dir / "layers.log";
  ASSERT_TRUE(Log::SetFile(file));
  Log::SetLayerOf(TestLayerOf);
  ::testing::internal::CaptureStderr();
  Log::Info("a {}", 1);
  Log::Warning("w");
  Log::Write(LogLevel::Error, "written");
  // A null file name yields a line without any layer prefix, not one marked "elsewhere".
  Log::Write(LogLevel::Error, "no file", nullptr);
  const std::string err = ::testing::internal::GetCapturedStderr();
  std::vector<std::string> sunk;
  Log::SetSink([&](LogLevel, std::string_view text) { sunk.emplace_back(text); });
  Log::Info("to the sink");
  // The sink refers to the local sunk, so it has to be removed before the test returns.
  Log::SetSink({});
  Log::SetLayerOf(nullptr);
  ASSERT_TRUE(Log::SetFile(""));
  EXPECT_EQ(err, "[tests] [info] a 1\n[tests] [warning] w\n[tests] [error] written\n[error] no file\n");
  EXPECT_EQ(ReadLines(file), (std::vector<std::string>{"[tests] [info] a 1", "[tests] [warning] w", "[tests] [error] written",
                                                       "[error] no file", "[tests] [info] to the sink"}));
  EXPECT_EQ(sunk, std::vector<std::string>{"to the sink"});
}

TEST(Log, UnopenableFileIsReportedAndLeavesLoggingWorking) {
  TempDir dir;
  LogCapture log;
  // The parent directory is not created on demand, so opening fails and the warning has to name
  // the path.
  EXPECT_FALSE(Log::SetFile(dir / "missing-dir/log.txt"));
  ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_NE(log.lines()[0].text.find("missing-dir/log.txt"), std::string::npos);
  Log::Info("still here");
  EXPECT_EQ(log.lines().size(), 2u);
}

TEST(Log, LinesFromManyThreadsArriveWholeAndAllOfThem) {
  TempDir dir;
  const std::string file = dir / "threads.log";
  LogCapture log;
  ASSERT_TRUE(Log::SetFile(file));
  constexpr int kThreads = 4, kLines = 300;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) Log::Info("thread {} line {} {}", t, i, std::string(40, 'x'));
    });
  // All writers must finish before the file is closed, or late lines would be missing from it.
  for (auto& th : threads) th.join();
  ASSERT_TRUE(Log::SetFile(""));

  EXPECT_EQ(log.lines().size(), size_t{kThreads * kLines});
  const auto lines = ReadLines(file);
  ASSERT_EQ(lines.size(), size_t{kThreads * kLines});
  std::vector<int> next(kThreads, 0);
  for (const std::string& l : lines) {
    int t = -1, i = -1;
    char tail[64] = {};
    // All three fields must parse, so a line torn or mixed with another fails here. The width 63
    // leaves room in tail for the terminator.
    ASSERT_EQ(std::sscanf(l.c_str(), "[info] thread %d line %d %63s", &t, &i, tail), 3) << l;
    ASSERT_TRUE(t >= 0 && t < kThreads) << l;
    EXPECT_EQ(i, next[t]++) << "lines of one thread keep their order";
    EXPECT_EQ(std::string(tail), std::string(40, 'x'));
  }
}

TEST(Log, ASinkThatLogsDoesNotDeadlock) {
  LogCapture outer;
  int calls = 0;
  Log::SetSink([&calls](LogLevel, std::string_view) {
    ++calls;
    ::testing::internal::CaptureStderr();
    Log::Info("from inside the sink");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[info] from inside the sink\n");
  });
  Log::Info("outer");
  // One call means the inner message went to stderr instead of entering the sink again, which
  // would recurse. A plain lock held while the sink runs would hang at the inner Info.
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace eng
