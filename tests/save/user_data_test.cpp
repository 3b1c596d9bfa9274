/*
 * Checks how UserData is written as JSON text by ToJson and read back by FromJson. Constant lines
 * hold the reference text, and small builder functions make the records that match them. Written
 * text is compared byte for byte, while reading is also tried on partial, reordered and foreign
 * text that the writer would not produce. Text that is not a record must give no value and an
 * error naming the place of the problem.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "save/user_data.h"

namespace {

// Must stay in step with TwoNodes(), key order included, because the writer test compares them as
// exact text. The rejection test also cuts this line after 60 characters, which falls inside the
// carryLevel key.
constexpr const char* kTwoNodes =
    R"({"level":0,"moveSpeedLevel":0,"collectSpeedLevel":0,"carryLevel":0,"nodes":[)"
    R"({"nodeUnlock":false,"areaUnlock":[true,false],"staffLevel":0,"coinLevel":0},)"
    R"({"nodeUnlock":false,"areaUnlock":[false,false,false],"staffLevel":0,"coinLevel":0}]})";
constexpr const char* kAfterLevelChange =
    R"({"level":1,"moveSpeedLevel":0,"collectSpeedLevel":0,"carryLevel":0,"nodes":null})";

UserData TwoNodes() {
  UserData d;
  d.nodes = std::vector<Node>(2);
  (*d.nodes)[0].areaUnlock = std::vector<bool>{true, false};
  (*d.nodes)[1].areaUnlock = std::vector<bool>{false, false, false};
  return d;
}

// nodes stays unset here, which is written as null and not as an empty list.
UserData AfterLevelChange() {
  UserData d;
  d.level = 1;
  return d;
}

UserData Everything() {
  UserData d;
  // The 32-bit minimum is written as a subtraction because 2147483648 alone does not fit a 32-bit
  // int.
  d.level = -2147483647 - 1;
  d.moveSpeedLevel = 2147483647;
  d.collectSpeedLevel = -3;
  d.carryLevel = 12;
  Node finished;
  finished.nodeUnlock = true;
  finished.areaUnlock = std::vector<bool>{true, true};
  finished.staffLevel = 4;
  finished.coinLevel = -1;
  // The second node keeps its defaults, so its unset areaUnlock covers null inside a node.
  d.nodes = std::vector<Node>{finished, Node{}};
  return d;
}

// Used in both directions, so text has to be exactly what ToJson gives for record, without spaces
// or reordered keys.
struct WriteCase {
  const char* name;
  UserData record;
  std::string text;
};

TEST(UserDataFormat, WritesTheCompactTextExactly) {
  const std::vector<WriteCase> cases = {
      {"new record", UserData{},
       R"({"level":0,"moveSpeedLevel":0,"collectSpeedLevel":0,"carryLevel":0,"nodes":null})"},
      {"after a level change", AfterLevelChange(), kAfterLevelChange},
      {"two nodes, first area bought", TwoNodes(), kTwoNodes},
      {"limits, negatives, finished node, absent area list", Everything(),
       R"({"level":-2147483648,"moveSpeedLevel":2147483647,"collectSpeedLevel":-3,"carryLevel":12,)"
       R"("nodes":[{"nodeUnlock":true,"areaUnlock":[true,true],"staffLevel":4,"coinLevel":-1},)"
       R"({"nodeUnlock":false,"areaUnlock":null,"staffLevel":0,"coinLevel":0}]})"},
      {"empty node list", [] {
         // A list that is set but empty gives [], an unset one gives null, and reading back must
         // keep the two apart.
         UserData d;
         d.nodes = std::vector<Node>{};
         return d;
       }(),
       R"({"level":0,"moveSpeedLevel":0,"collectSpeedLevel":0,"carryLevel":0,"nodes":[]})"},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.record.ToJson(), c.text);
    // And back: the text reads as the same record.
    std::string error;
    auto read = UserData::FromJson(c.text, &error);
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_EQ(*read, c.record);
  }
}

// Used for reading only: text may be any accepted form, and expected holds the defaults for keys
// it leaves out.
struct ReadCase {
  const char* name;
  std::string text;
  UserData expected;
};

TEST(UserDataFormat, ReadsPartialForeignAndReorderedText) {
  UserData level1;
  level1.level = 1;

  UserData nodeDefaults;
  nodeDefaults.carryLevel = 2;
  // Only coinLevel of the first node differs from the defaults; the unknown keys old and future
  // must leave no trace.
  nodeDefaults.nodes = std::vector<Node>(2);
  (*nodeDefaults.nodes)[0].coinLevel = 3;

  const std::vector<ReadCase> cases = {
      {"only the level", R"({"level":1})", level1},
      {"empty object", "{}", UserData{}},
      {"unknown keys of every kind, top level and in nodes",
       R"({"version":7,"level":0,"extra":{"a":[1,{"b":null}]},"carryLevel":2,)"
       R"("nodes":[{"coinLevel":3,"old":"x"},{"nodeUnlock":false,"future":[true]}],"tail":1.5})",
       nodeDefaults},
      {"keys in another order, whitespace and line breaks",
       "{ \"nodes\" : null,\n\t\"level\" : 1 }\n", level1},
      {"names are matched exactly", R"({"Level":5,"LEVEL":6,"level":1,"nodes ":[1]})", level1},
      {"null area list reads as absent",
       R"({"nodes":[{"areaUnlock":null}]})", [] {
         UserData d;
         d.nodes = std::vector<Node>(1);
         return d;
       }()},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto read = UserData::FromJson(c.text, &error);
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_EQ(*read, c.expected);
  }
}

TEST(UserDataFormat, ExampleLinesSurviveARoundTripByteForByte) {
  for (const char* line : {kTwoNodes, kAfterLevelChange}) {
    auto read = UserData::FromJson(line);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->ToJson(), line);
  }
}

TEST(UserDataFormat, RejectsTextThatIsNotARecord) {
  const std::string truncated = std::string(kTwoNodes).substr(0, 60);
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty file", ""},
      {"garbage", "not json at all \x01\xff"},
      {"truncated", truncated},
      {"top level is an array", "[1,2]"},
      {"top level is a number", "1"},
      {"level as a string", R"({"level":"1"})"},
      {"level with a fraction", R"({"level":1.5})"},
      {"level with an exponent", R"({"level":1e2})"},
      {"level above 32 bits", R"({"level":2147483648})"},
      {"level below 32 bits", R"({"level":-2147483649})"},
      {"level is null", R"({"level":null})"},
      {"nodes is a number", R"({"nodes":5})"},
      {"node is not an object", R"({"nodes":[1]})"},
      {"node is null", R"({"nodes":[null]})"},
      {"area flag is a number", R"({"nodes":[{"areaUnlock":[1]}]})"},
      {"node flag is a string", R"({"nodes":[{"nodeUnlock":"true"}]})"},
      {"staff level is a bool", R"({"nodes":[{"staffLevel":true}]})"},
      {"trailing garbage", std::string(kAfterLevelChange) + "x"},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    std::string error;
    // error is new for each case, so a non-empty string must come from this call.
    EXPECT_FALSE(UserData::FromJson(text, &error).has_value());
    EXPECT_FALSE(error.empty());
  }
}

TEST(UserDataFormat, ErrorNamesWhereTheProblemIs) {
  std::string error;
  ASSERT_FALSE(UserData::FromJson(R"({"nodes":[{},{"areaUnlock":[true,3]}]})", &error));
  // Indexes in the path count from zero: the 3 is the second flag of the second node.
  EXPECT_EQ(error, "save record: /nodes/1/areaUnlock/1: expected true or false, got 3");
  // The third argument replaces "save record" at the front of the message. The same error string
  // is passed again, so the exact match also shows that the earlier message is overwritten, not
  // extended.
  ASSERT_FALSE(UserData::FromJson(R"({"level":1,"nodes":[{"staffLevel":2147483648}]})", &error, "user.json"));
  EXPECT_EQ(error, "user.json: /nodes/0/staffLevel: expected a 32-bit integer, got 2147483648");
}

}  // namespace
