/*
 * Checks whole-file reading and atomic writing, in which content goes to a temporary file that is
 * then renamed to its target. Directory listings show that neither success nor failure leaves the
 * temporary file behind, and a hook reports finished writes.
 */
#include "engine/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "services_test_support.h"

namespace eng {
namespace {

using testing::LogCapture;
using testing::TempDir;

TEST(TextFile, WriteThenReadReturnsTheSameBytesAndLeavesNoTempFile) {
  TempDir dir;
  const std::string path = dir / "GameData.json";
  // The explicit length of 16 keeps the bytes after the embedded null; without it the string would
  // end after 8.
  const std::string text = std::string("{\"a\":1}\n\0binary\xff", 16) + std::string(100000, 'z');
  ASSERT_TRUE(WriteTextFileAtomic(path, text));
  EXPECT_EQ(ReadTextFile(path), text);
  ASSERT_TRUE(WriteTextFileAtomic(path, "short"));
  EXPECT_EQ(ReadTextFile(path), "short");
  ASSERT_TRUE(WriteTextFileAtomic(path, ""));
  // An empty file reads as an empty string, unlike a missing one, which gives nullopt.
  EXPECT_EQ(ReadTextFile(path), "");
  EXPECT_EQ(dir.List(), std::vector<std::string>{"GameData.json"});
}

TEST(TextFile, MissingFileReadsAsNothingWithoutAWarning) {
  TempDir dir;
  LogCapture log;
  EXPECT_EQ(ReadTextFile(dir / "absent.json"), std::nullopt);
  EXPECT_TRUE(log.lines().empty());
}

TEST(TextFile, FailedWriteKeepsTheOldFileAndReportsIt) {
  TempDir dir;
  LogCapture log;
  EXPECT_FALSE(WriteTextFileAtomic(dir / "no-such-dir/file.json", "x"));
  ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_NE(log.lines()[0].text.find("no-such-dir/file.json"), std::string::npos);

  // The target is a non-empty directory: the rename fails after the temp file was written.
  const std::string target = dir / "taken";
  std::filesystem::create_directories(target + "/inside");
  EXPECT_FALSE(WriteTextFileAtomic(target, "x"));
  EXPECT_TRUE(std::filesystem::is_directory(target + "/inside"));
  // The temporary file must be removed after the failed rename too.
  EXPECT_EQ(dir.List(), std::vector<std::string>{"taken"});
}

TEST(TextFile, WrittenHookHearsOfEachWriteThatReachedItsNameOnly) {
  TempDir dir;
  LogCapture log;
  std::vector<std::string> heard;
  SetFileWrittenHook([&](const std::string& path) {
    // The new content is in place when the hook runs.
    heard.push_back(path + "=" + ReadTextFile(path).value_or("?"));
  });
  EXPECT_TRUE(WriteTextFileAtomic(dir / "a.json", "1"));
  EXPECT_FALSE(WriteTextFileAtomic(dir / "no-such-dir/b.json", "2"));
  EXPECT_TRUE(WriteTextFileAtomic(dir / "a.json", "3"));
  // The hook refers to the local heard, so it is cleared before the test ends; the write of "4"
  // then goes unheard.
  SetFileWrittenHook({});
  EXPECT_TRUE(WriteTextFileAtomic(dir / "a.json", "4"));
  EXPECT_EQ(heard, (std::vector<std::string>{dir / "a.json=1", dir / "a.json=3"}));
}

}  // namespace
}  // namespace eng
