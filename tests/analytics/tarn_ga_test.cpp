// The analytics facade and the play-time tracking, read from the game-analytics SDK's
// JSON-lines file and the log.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analytics/tarn_analytics_manager.h"
#include "analytics/tarn_ga.h"
#include "analytics_fixture.h"
#include "engine/app_info.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/services.h"
#include "framework/common_tools.h"
#include "sdk/game_analytics.h"

namespace {

using nlohmann::json;

// One game: an engine, the SDK initialised in its data directory, the log captured.
struct Game {
  Game() : log(dir / "log.txt"), engine(antest::Config(dir)) {
    // The SDK is one instance for the whole process, so what an earlier case left in it is dropped
    // before it is pointed at this game's directory.
    sdk::GameAnalytics::Instance().Reset();
    sdk::GameAnalytics::Instance().Initialize(engine.services().dataDir());
    // Fixes the connection to Wi-Fi whatever the machine has; the start reports expect that event,
    // and an earlier case may have left another override.
    eng::AppInfo::SetReachabilityOverride(eng::NetworkReachability::ReachableViaLocalArea);
  }
  // Runs before the members are destroyed, so the SDK lets go of its state while the temporary
  // directory still exists.
  ~Game() { sdk::GameAnalytics::Instance().Reset(); }

  TarnAnalyticsManager* AddManager() {
    return eng::GameObject::Create("TarnAnalyticsManager")->AddComponent<TarnAnalyticsManager>();
  }
  // Frames of 0.1 s until the game time reaches `seconds`.
  void AdvanceTo(double seconds) {
    while (engine.time() + 0.05 < seconds) engine.Step(0.1f);
  }
  // Parses one JSON object per line, in the order written. A file that cannot be opened yields no
  // events.
  std::vector<json> Events() const {
    std::ifstream in(sdk::GameAnalytics::Instance().eventFile());
    std::vector<json> out;
    for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
    return out;
  }
  std::vector<std::string> InfoLines() const {
    std::vector<std::string> out;
    for (const auto& l : log.lines())
      if (l.level == eng::LogLevel::Info) out.push_back(l.text);
    return out;
  }

  // The declaration order is needed: log and engine are built from paths inside dir, and
  // destruction runs in reverse, so the engine ends while its log is still captured and the
  // directory is removed last.
  antest::TempDir dir;
  antest::LogCapture log;
  eng::Engine engine;
};

// The events' categories with the fields each case names (other fields are not compared).
void ExpectEvents(const std::vector<json>& actual, const std::vector<json>& expected) {
  // The count must match exactly, so an extra event fails a case even though extra fields do not.
  // The ASSERT leaves this helper at once, which keeps the loop below from indexing past the end
  // of actual.
  ASSERT_EQ(actual.size(), expected.size()) << json(actual).dump(1);
  // A field missing from the actual event reads as null and so fails against the expected value.
  for (size_t i = 0; i < expected.size(); ++i)
    for (const auto& [key, value] : expected[i].items())
      EXPECT_EQ(actual[i].value(key, json()), value) << "event " << i << " " << key << "\n" << actual[i].dump();
}

json Design(const char* id) { return {{"category", "design"}, {"event_id", id}}; }
json Design(const char* id, double value) { return {{"category", "design"}, {"event_id", id}, {"value", value}}; }
json Session() { return {{"category", "user"}}; }
json SessionEnd() { return {{"category", "session_end"}}; }

// Each row plays a short scenario in a Game of its own, then compares the events written to the
// SDK's file and, where given, the Info log lines.
TEST(TarnGA, EdgeCases) {
  struct Case {
    const char* name;
    std::function<void(Game&)> run;
    std::vector<json> events;
    // Empty means the log is not compared, not that nothing was logged.
    std::vector<std::string> infoLines;
  };
  // What a newly added manager writes before anything else, in this order. Cases that call
  // AddManager prepend it through withStart; the others expect only their own events.
  const json startReports[] = {Session(), Design("Wi-Fi"), Design("TimeStamp")};
  auto withStart = [&](std::vector<json> rest) {
    std::vector<json> all(std::begin(startReports), std::end(startReports));
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
  };
  const Case cases[] = {
      {"paused at 125.7 s, then resumed",
       [](Game& g) {
         g.AddManager();
         // Play time is sent in whole seconds with the fraction dropped: 125.7 becomes 125, where
         // rounding would give 126. The pause also ends the session, and the resume opens a new
         // one.
         g.AdvanceTo(125.7);
         g.engine.SendApplicationPause(true);
         g.engine.SendApplicationPause(false);
       },
       withStart({Design("Playtime", 125.0), SessionEnd(), Session()}),
       {}},
      {"quit right after a pause",
       [](Game& g) {
         g.AddManager();
         g.AdvanceTo(3.0);
         g.engine.SendApplicationPause(true);
         // No frame runs between the pause and the quit, so the same play time, 3, is reported a
         // second time.
         g.engine.SendApplicationQuit();
       },
       // The second end finds no open session: the SDK writes nothing for it.
       withStart({Design("Playtime", 3.0), SessionEnd(), Design("Playtime", 3.0)}),
       {}},
      {"time at time scale 0 is not play time",
       [](Game& g) {
         g.AddManager();
         g.AdvanceTo(10.0);
         g.engine.SetTimeScale(0);
         // These 100 frames last 10 s in real time; if they counted, Playtime would be 20 instead
         // of 10.
         for (int i = 0; i < 100; ++i) g.engine.Step(0.1f);
         g.engine.SendApplicationQuit();
       },
       withStart({Design("Playtime", 10.0), SessionEnd()}),
       {}},
      {"start at 10.2 s, complete at 70.9 s",
       [](Game& g) {
         g.AdvanceTo(10.2);
         TarnGA::ProgressStart(3);
         g.AdvanceTo(70.9);
         // The start stored 10.2 under PlaytimeGA, so the level took 60.7 s and the score is 60.
         // Completing then stores its own time, 70.9, as the next reference point.
         TarnGA::ProgressComplete(3);
         EXPECT_FLOAT_EQ(eng::Prefs::GetFloat("PlaytimeGA"), 70.9f);
       },
       {{{"category", "progression"}, {"event_id", "Start:Level3"}},
        {{"category", "progression"}, {"event_id", "Complete:Level3:Time"}, {"score", 60}}},
       {"Level3 Start", "Level3 Complete"}},
      {"complete with no PlaytimeGA stored",
       [](Game& g) {
         g.AdvanceTo(12.5);
         // With nothing stored the reference is 0, so the score is the whole game time so far:
         // 12.5 gives 12.
         TarnGA::ProgressComplete(1);
       },
       {{{"event_id", "Complete:Level1:Time"}, {"score", 12}}},
       {"Level1 Complete"}},
      {"fail in a later run than the start",
       [](Game& g) {
         // Game time starts from 0 in each run while the preference persists, so the score can be
         // negative: 20.3 - 500 is -479.7, expected as -480. Cutting the difference toward zero
         // would give -479.
         eng::Prefs::SetFloat("PlaytimeGA", 500.0f);  // stored by the earlier run
         g.AdvanceTo(20.3);
         TarnGA::ProgressFail(2);
       },
       {{{"event_id", "Fail:Level2:Time"}, {"score", -480}}},
       {"Level2 Fail"}},
      {"CurrencyDecrease(Money, 30, Upgrade, speed)",
       [](Game&) { TarnGA::CurrencyDecrease(Currency::Money, 30, Reason::Upgrade, "speed"); },
       {{{"category", "resource"}, {"flow", "Sink"}, {"currency", "Money"}, {"amount", 30.0},
         {"item_type", "Upgrade"}, {"item_id", "speed"}}},
       {"Money-30"}},
      {"a reason that is no member",
       [](Game&) { TarnGA::ItemIncrease(GameItem::Item004, 2, static_cast<Reason>(50), "chest"); },
       {{{"flow", "Source"}, {"currency", "Item004"}, {"item_type", "50"}, {"item_id", "chest"}}},
       {"Item004+2"}},
      {"an increase of -5 is logged with its sign; the SDK drops it",
       [](Game&) { TarnGA::CurrencyIncrease(Currency::Coin, -5, "VideoReward", "ad"); },
       {},
       {"Coin+-5"}},
      {"five parts with a value",
       [](Game&) { TarnGA::IndependentEventRecord("A", "B", "C", "D", "E", 2.5f); },
       {Design("A:B:C:D:E", 2.5)},
       {}},
      {"the debug panel's events",
       [](Game&) {
         // The strings are joined with colons into the event id, and a trailing float becomes the
         // value: Level8, Number and 3 give the id Level8:Number with value 3.
         TarnGA::IndependentEventRecord("YourEvent");
         TarnGA::IndependentEventRecord("YourEvent", 1.0f);
         TarnGA::IndependentEventRecord("Detail1", "Detail2");
         TarnGA::IndependentEventRecord("Level8", "Number", 3.0f);
       },
       {Design("YourEvent"), Design("YourEvent", 1.0), Design("Detail1:Detail2"), Design("Level8:Number", 3.0)},
       {}},
      {"no network, then a carrier network",
       [](Game&) {
         // The network state is read at each call, so changing the override between the two calls
         // changes the event. Being offline does not prevent the event from being written to the
         // local file.
         eng::AppInfo::SetReachabilityOverride(eng::NetworkReachability::NotReachable);
         TarnGA::WebCondition();
         eng::AppInfo::SetReachabilityOverride(eng::NetworkReachability::ReachableViaCarrier);
         TarnGA::WebCondition();
       },
       {Design("NoInternet"), Design("CellularData")},
       {"NoInternet", "CellularData"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game game;
    c.run(game);
    // The events and the log must be read while game is alive, because its destructor removes the
    // directory they are in.
    ExpectEvents(game.Events(), c.events);
    // Cases that add a manager leave the list empty: their start reports include the time stamp,
    // whose log line changes with the clock.
    if (!c.infoLines.empty()) {
      EXPECT_EQ(game.InfoLines(), c.infoLines);
    }
  }
}

TEST(TarnGA, TimeStampSendsTheLocalWallClockSecondsAsAFloat) {
  Game game;
  auto localSeconds = [] {
    return std::chrono::duration_cast<std::chrono::seconds>(CommonTools::LocalNow().time_since_epoch()).count();
  };
  // The clock is read on both sides of the call, so the check holds even if a second ticks over in
  // between.
  const int64_t before = localSeconds();
  TarnGA::TimeStamp();
  const int64_t after = localSeconds();
  const auto events = game.Events();
  ASSERT_EQ(events.size(), 1u);
  const std::string line = game.InfoLines().at(0);
  // Stops here if the prefix differs; otherwise the substr and stoll below would work on unrelated
  // text.
  ASSERT_EQ(line.rfind("当前时间戳: ", 0), 0u) << line;
  const int64_t s = std::stoll(line.substr(std::string("当前时间戳: ").size()));
  EXPECT_GE(s, before);
  EXPECT_LE(s, after);
  // A float has 24 significant bits, so near 1.7 billion seconds neighbouring values are 128
  // apart. The event therefore cannot equal s exactly and is compared with s rounded to float in
  // the same way.
  EXPECT_EQ(events[0]["value"].get<float>(), static_cast<float>(s));
}

TEST(TarnGA, EnumNamesAndTheDigitsOfValuesThatAreNoMember) {
  EXPECT_EQ(TarnGA::CurrencyEnumToString(Currency::Coin), "Coin");
  EXPECT_EQ(TarnGA::CurrencyEnumToString(Currency::Flower), "Flower");
  EXPECT_EQ(TarnGA::CurrencyEnumToString(static_cast<Currency>(6)), "6");
  EXPECT_EQ(TarnGA::ItemEnumToString(GameItem::Item001), "Item001");
  EXPECT_EQ(TarnGA::ItemEnumToString(GameItem::Item011), "Item011");
  // The number in an item's name is not its enum value: Item011 is a member, yet the value 11 is
  // not and comes out as bare digits.
  EXPECT_EQ(TarnGA::ItemEnumToString(static_cast<GameItem>(11)), "11");
  EXPECT_EQ(TarnGA::ItemEnumToString(static_cast<GameItem>(-1)), "-1");
  EXPECT_EQ(TarnGA::ReasonEnumToString(Reason::TreasureReward), "TreasureReward");
  EXPECT_EQ(TarnGA::ReasonEnumToString(Reason::Use), "Use");
  EXPECT_EQ(TarnGA::ReasonEnumToString(static_cast<Reason>(10)), "10");
}

TEST(TarnAnalyticsManager, IsPersistentFromItsCreation) {
  Game game;
  TarnAnalyticsManager* m = game.AddManager();
  // No frame has run yet, so both the move to the persistent scene and the opening of the session
  // must happen while the component is being added.
  EXPECT_TRUE(m->gameObject().scene()->persistent());
  EXPECT_TRUE(sdk::GameAnalytics::Instance().sessionOpen());
}

}  // namespace
