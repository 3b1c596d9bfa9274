// The game-analytics stand-in's sessions and its design, progression and resource events: what
// reaches the JSON-lines file, and which ids its rules drop.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/log.h"
#include "sdk/game_analytics.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using sdk::GameAnalytics;

// Gives each test an initialised GameAnalytics that writes to a folder of its own, and collects
// the warnings logged meanwhile. The tests send events and read the file back through Lines.
// GameAnalytics is a single shared instance, so it is reset on both sides of a test to keep
// sessions and counters from leaking into the next one.
class GameAnalyticsEventsTest : public ::testing::Test {
 protected:
  GameAnalyticsEventsTest()
      : dir(fs::temp_directory_path() /
            ("stackyard-ga-events-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "-" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    ga.Reset();
    ga.Initialize(dir.string());
    eng::Log::SetSink([this](eng::LogLevel level, std::string_view text) {
      if (level == eng::LogLevel::Warning) warnings.emplace_back(text);
    });
  }
  ~GameAnalyticsEventsTest() override {
    // The sink captures this, so it is taken out first; a later log line would otherwise write to
    // a destroyed fixture. The folder goes last, after the reset.
    eng::Log::SetSink({});
    ga.Reset();
    fs::remove_all(dir);
  }
  // Reads the file afresh on every call while the run is still open, so each event has to be on
  // disk as soon as it is sent. A line that is not JSON throws and fails the test.
  std::vector<json> Lines() const {
    std::ifstream in(ga.eventFile());
    std::vector<json> out;
    for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
    return out;
  }

  fs::path dir;
  GameAnalytics& ga = GameAnalytics::Instance();
  std::vector<std::string> warnings;
};

// Four calls give four lines, but not one each: the second StartSession writes an end and a start,
// and the last EndSession writes nothing.
TEST_F(GameAnalyticsEventsTest, SessionsOpenAndCloseInPairs) {
  ga.StartSession();
  ga.StartSession();  // ends the open one first
  ga.EndSession();
  ga.EndSession();    // nothing open: nothing written
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["category"], "user");
  EXPECT_EQ(lines[1]["category"], "session_end");
  EXPECT_EQ(lines[1]["session_id"], lines[0]["session_id"]);
  EXPECT_EQ(lines[2]["category"], "user");
  EXPECT_EQ(lines[2]["session_num"], 2);
  EXPECT_EQ(lines[3]["category"], "session_end");
  EXPECT_EQ(lines[3]["session_id"], lines[2]["session_id"]);
  EXPECT_FALSE(ga.sessionOpen());
}

// The parts of an id are joined with colons, with the status or flow in front: Fail, Level3 and
// Time become "Fail:Level3:Time". A value or score that was not passed is left out of the line,
// not written as 0.
TEST_F(GameAnalyticsEventsTest, EventsAreWrittenInTheSdksFormat) {
  ga.AddDesignEvent("Level8:Number", 3.0f);
  ga.AddDesignEvent("YourEvent");
  ga.AddProgressionEvent(sdk::GAProgressionStatus::Start, "Level3");
  ga.AddProgressionEvent(sdk::GAProgressionStatus::Fail, "Level3", "Time", -4);
  ga.AddResourceEvent(sdk::GAResourceFlowType::Sink, "Money", 30.0f, "Upgrade", "speed");
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0]["event_id"], "Level8:Number");
  EXPECT_EQ(lines[0]["value"], 3.0);
  EXPECT_FALSE(lines[1].contains("value"));
  EXPECT_EQ(lines[2]["event_id"], "Start:Level3");
  EXPECT_FALSE(lines[2].contains("score"));
  EXPECT_EQ(lines[3]["event_id"], "Fail:Level3:Time");
  EXPECT_EQ(lines[3]["score"], -4);
  EXPECT_EQ(lines[4]["category"], "resource");
  EXPECT_EQ(lines[4]["event_id"], "Sink:Money:Upgrade:speed");
  EXPECT_EQ(lines[4]["amount"], 30.0);
}

TEST_F(GameAnalyticsEventsTest, EventsThatBreakTheIdRulesAreLoggedAndDropped) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // kept tells whether the event must reach the file. The cases come in near pairs, such as five
  // and six parts or 64 and 65 characters, so that a limit moved by one is noticed.
  struct Case {
    const char* name;
    std::function<void()> send;
    bool kept;
  };
  // Four of these joined with colons and followed by ":a" make 261 characters in five parts. Each
  // part and their number are within the rules, so only the total length can be what drops that
  // event.
  const std::string part64(64, 'a');
  const Case cases[] = {
      {"five parts", [&] { ga.AddDesignEvent("A:B:C:D:E", 2.5f); }, true},
      {"six parts", [&] { ga.AddDesignEvent("A:B:C:D:E:F"); }, false},
      {"empty part", [&] { ga.AddDesignEvent("A::C"); }, false},
      {"empty id", [&] { ga.AddDesignEvent(""); }, false},
      {"allowed characters", [&] { ga.AddDesignEvent("Wi-Fi (x)_1.0!?"); }, true},
      {"character outside the rules", [&] { ga.AddDesignEvent("a/b"); }, false},
      {"Chinese id", [&] { ga.AddDesignEvent("\xE6\x97\xB6\xE9\x97\xB4"); }, false},
      {"64-character part", [&] { ga.AddDesignEvent(part64); }, true},
      {"65-character part", [&] { ga.AddDesignEvent(part64 + "a"); }, false},
      {"id over 256 characters", [&] { ga.AddDesignEvent(part64 + ":" + part64 + ":" + part64 + ":" + part64 + ":a"); },
       false},
      {"value not a number", [&] { ga.AddDesignEvent("X", nan); }, false},
      {"progression without a first part", [&] { ga.AddProgressionEvent(sdk::GAProgressionStatus::Start, ""); },
       false},
      {"resource amount 0", [&] { ga.AddResourceEvent(sdk::GAResourceFlowType::Source, "Coin", 0, "T", "d"); }, false},
      {"resource amount below 0", [&] { ga.AddResourceEvent(sdk::GAResourceFlowType::Source, "Coin", -5, "T", "d"); },
       false},
      {"currency with a digit", [&] { ga.AddResourceEvent(sdk::GAResourceFlowType::Source, "Item004", 1, "T", "d"); },
       true},
      {"currency with a space", [&] { ga.AddResourceEvent(sdk::GAResourceFlowType::Source, "Gold 2", 1, "T", "d"); },
       false},
      {"item type of digits", [&] { ga.AddResourceEvent(sdk::GAResourceFlowType::Source, "Coin", 1, "50", "d"); },
       true},
      {"empty item id", [&] { ga.AddResourceEvent(sdk::GAResourceFlowType::Source, "Coin", 1, "T", ""); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = Lines().size();
    // Emptied for each case, because exactly one warning is expected from a dropped event and none
    // from a kept one.
    warnings.clear();
    c.send();
    EXPECT_EQ(Lines().size(), before + (c.kept ? 1 : 0));
    EXPECT_EQ(warnings.size(), c.kept ? 0u : 1u);
    // The check for an empty list avoids reading a warning that is not there; the count above has
    // already failed the test in that case.
    if (!c.kept && !warnings.empty()) {
      EXPECT_NE(warnings[0].find("event dropped: "), std::string::npos) << warnings[0];
    }
  }
  // One for each case with kept set to false, so the counter has to agree with the file and the
  // log.
  EXPECT_EQ(ga.eventsRejected(), 13u);
}

}  // namespace
