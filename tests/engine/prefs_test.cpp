/*
 * Checks the preference store through real files. A typical test points an Engine at a fresh
 * temporary directory, changes values through the static Prefs calls, and then reads prefs.json or
 * starts another Engine on the same directory. Destroying an engine is what saves its pending
 * changes, so the inner scopes matter: the first engine has to be gone before the next one loads.
 * LogCapture objects are created before the engine, because the warnings of interest are raised
 * while it loads.
 */
#include "engine/prefs.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/engine.h"
#include "engine/services.h"
#include "engine/text_file.h"
#include "services_test_support.h"

namespace eng {
namespace {

using testing::LogCapture;
using testing::TempDir;

// The names of the kept-aside copies of prefs.json, oldest first.
std::vector<std::string> KeptCopies(const TempDir& dir) {
  // Nothing is sorted here: the oldest-first order holds only as far as dir.List() returns names
  // in that order. Searching with rfind from position 0 makes this a plain prefix test.
  std::vector<std::string> copies;
  for (const std::string& name : dir.List())
    if (name.rfind("prefs.json.bad-", 0) == 0) copies.push_back(name);
  return copies;
}

EngineConfig ConfigFor(const TempDir& dir) {
  EngineConfig c;
  c.dataDir = dir.str();
  return c;
}

std::string Slurp(const std::string& path) {
  // Binary mode hands back the bytes as stored. A file that cannot be opened gives an empty
  // string, the same as an empty file.
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void Spit(const std::string& path, const std::string& text) {
  // The stream closes on return, so the text is complete on disk before the caller starts an
  // engine on it.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Comparing bits tells -0.0f from 0.0f, which the == operator treats as equal.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

TEST(Prefs, ValuesSurviveIntoTheNextEngineWithoutAnExplicitSave) {
  TempDir dir;
  const float inf = std::numeric_limits<float>::infinity();
  {
    Engine e(ConfigFor(dir));
    Prefs::SetInt("MissionProgress", 3);
    // Both ends of the int32_t range must come back unchanged, which also pins the limits that
    // loading has to accept.
    Prefs::SetInt("min", std::numeric_limits<int32_t>::min());
    Prefs::SetInt("max", std::numeric_limits<int32_t>::max());
    Prefs::SetFloat("PlaytimeGA", 12.0f);
    Prefs::SetFloat("tenth", 0.1f);
    Prefs::SetFloat("negZero", -0.0f);
    Prefs::SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    // JSON numbers cannot express infinity or NaN, so these three values need another form in the
    // file. The damaged-file test below feeds in a broken one, an object with a "float" tag.
    Prefs::SetFloat("inf", inf);
    Prefs::SetFloat("-inf", -inf);
    Prefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    Prefs::SetString("name", "关闭插页广告 \"quoted\"\n");
    Prefs::SetString("empty", "");
    Prefs::SetString("key with \"quotes\" and \\", "v");
  }  // destroying the engine writes the file
  Engine e(ConfigFor(dir));
  EXPECT_EQ(Prefs::GetInt("MissionProgress"), 3);
  EXPECT_EQ(Prefs::GetInt("min"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(Prefs::GetInt("max"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(Bits(Prefs::GetFloat("PlaytimeGA")), Bits(12.0f));
  EXPECT_EQ(Bits(Prefs::GetFloat("tenth")), Bits(0.1f));
  EXPECT_EQ(Bits(Prefs::GetFloat("negZero")), Bits(-0.0f));
  EXPECT_EQ(Bits(Prefs::GetFloat("tiny")), Bits(std::numeric_limits<float>::denorm_min()));
  EXPECT_EQ(Prefs::GetFloat("inf"), inf);
  EXPECT_EQ(Prefs::GetFloat("-inf"), -inf);
  // NaN is unequal even to itself, hence isnan. The default of 1.0f makes a lost key fail the
  // check.
  EXPECT_TRUE(std::isnan(Prefs::GetFloat("nan", 1.0f)));
  EXPECT_EQ(Prefs::GetString("name"), "关闭插页广告 \"quoted\"\n");
  EXPECT_TRUE(Prefs::HasKey("empty"));
  // The non-empty default separates a stored empty string from a missing key.
  EXPECT_EQ(Prefs::GetString("empty", "default"), "");
  EXPECT_EQ(Prefs::GetString("key with \"quotes\" and \\"), "v");
}

TEST(Prefs, FileIsAJsonObjectWhoseNumberTypesKeepTheirKind) {
  TempDir dir;
  Engine e(ConfigFor(dir));
  Prefs::SetInt("MissionProgress", 2);
  Prefs::SetFloat("PlaytimeGA", 5.0f);
  Prefs::SetString("s", "x");
  // The engine is still alive, so the file must be written explicitly before it can be parsed.
  ASSERT_TRUE(Prefs::Save());
  auto doc = nlohmann::json::parse(Slurp(dir / "prefs.json"));
  EXPECT_TRUE(doc["MissionProgress"].is_number_integer());
  EXPECT_EQ(doc["MissionProgress"].get<int>(), 2);
  // An integral float must not read back as an int.
  EXPECT_TRUE(doc["PlaytimeGA"].is_number_float());
  EXPECT_EQ(doc["s"], "x");
}

TEST(Prefs, SaveLeavesOnlyTheFileAndWritesOnlyWhenChanged) {
  TempDir dir;
  Engine e(ConfigFor(dir));
  Prefs::SetInt("a", 1);
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(dir.List(), std::vector<std::string>{"prefs.json"});

  // Unchanged: a second Save does not rewrite (a hand edit in between survives).
  Spit(dir / "prefs.json", "{\"a\": 7}\n");
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(Slurp(dir / "prefs.json"), "{\"a\": 7}\n");
  // The engine does not reread the file: its own value goes from 1 to 2, and the next Save
  // replaces the hand-edited 7.
  Prefs::SetInt("a", 2);
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(nlohmann::json::parse(Slurp(dir / "prefs.json"))["a"], 2);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"prefs.json"});
}

TEST(Prefs, DeleteKeyAndDeleteAllArePersisted) {
  TempDir dir;
  {
    Engine e(ConfigFor(dir));
    Prefs::SetInt("a", 1);
    Prefs::SetFloat("b", 2.5f);
    Prefs::SetString("c", "3");
    ASSERT_TRUE(Prefs::Save());
  }
  {
    Engine e(ConfigFor(dir));
    ASSERT_TRUE(Prefs::HasKey("a"));
    // There is no Save in this scope, so the deletion alone must count as a change for the engine
    // to write it on destruction.
    Prefs::DeleteKey("a");
    Prefs::DeleteKey("never-set");  // harmless
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_TRUE(Prefs::HasKey("b"));
  }
  {
    Engine e(ConfigFor(dir));
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_EQ(Prefs::GetFloat("b"), 2.5f);
    // Again no Save: emptying the store must also be written out, or b and c would return in the
    // last engine.
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("b"));
    EXPECT_FALSE(Prefs::HasKey("c"));
  }
  Engine e(ConfigFor(dir));
  EXPECT_FALSE(Prefs::HasKey("b"));
  EXPECT_FALSE(Prefs::HasKey("c"));
  EXPECT_EQ(Prefs::GetInt("a", -1), -1);
}

TEST(Prefs, GetOfAnotherTypeReturnsTheDefaultAndSetReplacesTheType) {
  TempDir dir;
  Engine e(ConfigFor(dir));
  Prefs::SetInt("k", 5);
  // Nothing is converted between types: the stored int 5 reads as the default 1.5f, not as 5.0f.
  EXPECT_EQ(Prefs::GetFloat("k", 1.5f), 1.5f);
  EXPECT_EQ(Prefs::GetString("k", "d"), "d");
  Prefs::SetFloat("f", 5.0f);
  EXPECT_EQ(Prefs::GetInt("f", -3), -3);
  EXPECT_EQ(Prefs::GetInt("missing", 9), 9);
  EXPECT_EQ(Prefs::GetFloat("missing"), 0.0f);
  EXPECT_EQ(Prefs::GetString("missing"), "");

  Prefs::SetString("k", "now a string");
  EXPECT_EQ(Prefs::GetInt("k", -1), -1);
  EXPECT_EQ(Prefs::GetString("k"), "now a string");
}

TEST(Prefs, EachEngineReadsItsOwnDataDirectory) {
  TempDir a, b;
  {
    Engine e(ConfigFor(a));
    Prefs::SetInt("only-in-a", 1);
  }
  Engine e(ConfigFor(b));
  EXPECT_FALSE(Prefs::HasKey("only-in-a"));
}

// A file that cannot be trusted is set aside whole, never half-loaded and never fatal.
TEST(Prefs, DamagedFileIsKeptAsBadReportedOnceAndIgnored) {
  // Several cases hold a valid "a" or "MissionProgress" next to the damage, so a partial load
  // would show up in HasKey. 3000000000 is above the int32_t maximum of 2147483647, and 1e300 is
  // above the float maximum of about 3.4e38. The last case is well-formed JSON, so only its size
  // can get it rejected.
  const struct {
    const char* what;
    std::string content;
  } cases[] = {
      {"garbage", "\x01\x02 not json at all \xff"},
      {"truncated", "{\n  \"MissionProgress\": 3,\n  \"PlaytimeGA\": 1"},
      {"empty", ""},
      {"not an object", "[1, 2, 3]"},
      {"unsupported value", "{\"a\": 1, \"b\": true}"},
      {"nested object", "{\"a\": {\"x\": 1}}"},
      {"int out of range", "{\"a\": 3000000000}"},
      {"float out of range", "{\"a\": 1e300}"},
      {"bad non-finite tag", "{\"a\": {\"float\": \"huge\"}}"},
      {"over the size bound", "{\"a\": \"" + std::string(kMaxStoredFileBytes, 'x') + "\"}"},
  };
  // One directory for all: each bad file is kept beside the earlier ones, never over them.
  TempDir dir;
  // The expected history: the content of each bad file so far, in the order they were set aside.
  std::vector<std::string> kept;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = dir / "prefs.json";
    Spit(file, c.content);
    LogCapture log;
    {
      Engine e(ConfigFor(dir));
      EXPECT_FALSE(Prefs::HasKey("a"));
      EXPECT_FALSE(Prefs::HasKey("MissionProgress"));
      EXPECT_EQ(Prefs::GetInt("MissionProgress", -1), -1);
      // This must stop the test on failure, since lines()[0] is read next. That line is taken to
      // be the warning, so loading may not log anything ahead of it.
      ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
      EXPECT_NE(log.lines()[0].text.find(file), std::string::npos) << log.lines()[0].text;
      kept.push_back(c.content);
      const std::vector<std::string> copies = KeptCopies(dir);
      // Once the limit is reached the oldest copies go, so the survivors match the tail of kept.
      // With five bad files and three copies, for example, i = 0 compares with kept[5 - 3 + 0],
      // the third file.
      ASSERT_EQ(copies.size(), std::min(kept.size(), kKeptAsideCopies));
      // The newest copies survive, oldest first by name, and the warning names the new one.
      for (size_t i = 0; i < copies.size(); ++i)
        EXPECT_EQ(Slurp(dir / copies[i]), kept[kept.size() - copies.size() + i]) << copies[i];
      EXPECT_NE(log.lines()[0].text.find(dir / copies.back()), std::string::npos) << log.lines()[0].text;
      EXPECT_FALSE(std::filesystem::exists(file));

      // The store works normally afterwards.
      Prefs::SetInt("a", 4);
      ASSERT_TRUE(Prefs::Save());
    }
    // The log spans both engines, so a count still at 1 shows that the newly saved file loads
    // without a warning.
    Engine e(ConfigFor(dir));
    EXPECT_EQ(Prefs::GetInt("a"), 4);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    std::filesystem::remove(file);
  }
}

TEST(Prefs, AFileThatCannotBeReadIsKeptAsideNotOverwritten) {
  TempDir dir;
  // A directory where the file should be: it exists but cannot be read as text.
  std::filesystem::create_directories(dir / "prefs.json" + "/inside");
  LogCapture log;
  Engine e(ConfigFor(dir));
  Prefs::SetInt("a", 1);
  ASSERT_TRUE(Prefs::Save());
  // The only warning is the one for the unreadable entry; the Save succeeded because that entry
  // had already been moved out of the way.
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  const std::vector<std::string> copies = KeptCopies(dir);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(std::filesystem::is_directory(dir / copies[0] + "/inside"));
}

TEST(Prefs, FailedSaveKeepsValuesAndReportsIt) {
  TempDir dir;
  LogCapture log;
  Engine e(ConfigFor(dir));
  Prefs::SetInt("a", 1);
  // A directory appears where the file should be: it cannot be replaced.
  std::filesystem::create_directory(dir / "prefs.json");
  EXPECT_FALSE(Prefs::Save());
  // The store stays dirty after a failed write, so a later Save tries again instead of treating
  // the values as stored.
  EXPECT_TRUE(e.services().prefs().dirty());
  EXPECT_EQ(Prefs::GetInt("a"), 1);
  EXPECT_GE(log.Count(LogLevel::Warning), 1u);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"prefs.json"});  // no temp file left
  std::filesystem::remove(dir / "prefs.json");
  EXPECT_TRUE(Prefs::Save());
}

TEST(Prefs, UntouchedPrefsWriteNothing) {
  TempDir dir;
  { Engine e(ConfigFor(dir)); }
  {
    Engine e(ConfigFor(dir));
    // A lookup of an absent key must not create it or mark the store as changed.
    EXPECT_FALSE(Prefs::HasKey("x"));
  }
  EXPECT_TRUE(dir.List().empty());
}

}  // namespace
}  // namespace eng
