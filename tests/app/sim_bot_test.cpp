// The bot playing whole levels headless, in-process through HeadlessApp: it finishes them, the
// report says when each purchase was made, equal seeds give equal runs, walls are walked round,
// a level that cannot be finished ends as a stall, and a fixed-seed run of the game ends on its
// stored digest.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bot_test_util.h"
#include "engine/log.h"
#include "headless_app.h"
#include "support/unique_dir.h"

namespace {

using app::SimOptions;
using app::SimReport;

class SimBot : public ::testing::Test {
 protected:
  SimBot() {
    options.dataDir = stackyard_test::UniqueDirForTest("sim-bot");
    options.seed = 7;
    sim.bot = true;
    sim.progress = false;
  }
  SimReport Run() { return app::HeadlessApp(options, sim).Run(); }
  void UntilComplete(double bound) {
    sim.until = SimOptions::Until::LevelComplete;
    sim.seconds = bound;
    sim.secondsGiven = true;
  }

  app::AppOptions options;
  SimOptions sim;
};

void ExpectPurchasesInOrder(const bot::LevelRecord& level) {
  double last = 0.0;
  for (const bot::PurchaseRecord& p : level.purchases) {
    EXPECT_FALSE(p.restored) << p.name;
    EXPECT_GT(p.time, last) << p.name;
    EXPECT_LE(p.time, level.totalTime + 1e-6) << p.name;
    last = p.time;
  }
}

TEST_F(SimBot, FinishesTheSampleLevelBuyingTheCheapestFirst) {
  sim.scenes = bottest::SceneWith(bottest::SampleLevel());
  UntilComplete(900.0);
  SimReport r = Run();
  ASSERT_EQ(r.outcome, SimReport::Outcome::LevelsComplete) << r.Format();
  EXPECT_EQ(r.ExitCode(), 0);
  ASSERT_EQ(r.levels.size(), 1u);
  const bot::LevelRecord& level = r.levels[0];
  EXPECT_TRUE(level.complete);
  EXPECT_LT(level.totalTime, 400.0) << r.Format();
  ASSERT_EQ(level.bought(), 4) << r.Format();
  EXPECT_EQ(level.purchasables, 4);
  ExpectPurchasesInOrder(level);
  // The run stops on the frame of the last purchase.
  EXPECT_NEAR(level.purchases.back().time, level.totalTime, 1e-6);
  EXPECT_NEAR(r.gameTime, level.totalTime, 1e-3);
  std::vector<int> prices;
  for (const auto& p : level.purchases) prices.push_back(p.cost);
  EXPECT_EQ(prices, (std::vector<int>{10, 30, 60, 100}));
}

TEST_F(SimBot, ReportJsonCarriesEveryField) {
  sim.scenes = bottest::SceneWith(bottest::QuickLevel());
  UntilComplete(600.0);
  SimReport r = Run();
  ASSERT_EQ(r.outcome, SimReport::Outcome::LevelsComplete) << r.Format();
  const auto j = nlohmann::json::parse(r.Json());
  for (const char* key : {"outcome", "exitCode", "bot", "scene", "frames", "frameTime", "gameTime", "wallSeconds",
                          "speedUp", "levelsWanted", "levels", "upgrades", "adButtonTaps", "rewardedAds", "detours", "digest", "message"})
    EXPECT_TRUE(j.contains(key)) << key;
  EXPECT_EQ(j["outcome"], "levels complete");
  EXPECT_EQ(j["exitCode"], 0);
  EXPECT_EQ(j["frames"], r.frames);
  ASSERT_EQ(j["levels"].size(), 1u);
  const auto& level = j["levels"][0];
  EXPECT_EQ(level["scene"], "Quick");
  EXPECT_EQ(level["complete"], true);
  EXPECT_DOUBLE_EQ(level["totalTime"].get<double>(), r.levels[0].totalTime);
  ASSERT_EQ(level["purchases"].size(), 2u);
  const auto& first = level["purchases"][0];
  EXPECT_EQ(first["kind"], "zone");
  EXPECT_EQ(first["name"], "Zone A");
  EXPECT_EQ(first["price"], 8);
  EXPECT_TRUE(first["node"].is_null());
  EXPECT_TRUE(first["time"].is_number());
  EXPECT_EQ(first["restored"], false);
  // A level without nodes hires nobody: the player carried everything.
  const auto& staff = level["staff"];
  EXPECT_TRUE(staff["hired"].empty());
  EXPECT_EQ(staff["paidByStaff"], 0);
  EXPECT_EQ(staff["paidByPlayer"], r.levels[0].playerPaid);
  EXPECT_GT(r.levels[0].playerPaid, 0);

  // --report writes the same text, atomically, creating the folder.
  const std::string path = options.dataDir + "/reports/run.json";
  ASSERT_TRUE(app::HeadlessApp::WriteReport(r, path));
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), r.Json());
}

TEST_F(SimBot, EqualSeedsGiveEqualRuns) {
  auto strip = [](const SimReport& r) {
    auto j = nlohmann::json::parse(r.Json());
    j.erase("wallSeconds");
    j.erase("speedUp");
    j.erase("publisher");  // its messages carry the wall-clock time
    return j.dump();
  };
  auto fresh = [&] {
    std::filesystem::remove_all(options.dataDir);
    return Run();
  };
  // The game's own levels, five seconds: the same report twice.
  sim.skipBoot = true;
  sim.seconds = 5.0;
  SimReport a = fresh();
  SimReport b = fresh();
  EXPECT_EQ(a.scene, "World 0");
  EXPECT_EQ(a.frames, 300u);
  EXPECT_EQ(strip(a), strip(b));

  // A minute of play, with purchases and refilled starter spots (drawn at random).
  sim.seconds = 60.0;
  SimReport c = fresh();
  SimReport d = fresh();
  ASSERT_GT(c.levels.at(0).bought(), 0) << c.Format();
  EXPECT_EQ(strip(c), strip(d));
  // The bot did it: without it the economy ends elsewhere.
  sim.bot = false;
  EXPECT_NE(fresh().digest, c.digest);
}

// The economy of a whole fixed-seed run of both levels against a stored digest, so that any
// change to prices, rates, timings or the bot's play shows here, not only as a difference
// between two runs in one process. When a change to the economy is meant, run
//   stackyard sim --bot --until level-complete --levels 2 --seed 7 --data-dir <empty folder>
// (any build type: the digest does not depend on it), put its "digest:" line and frame count
// here, and say in the commit message what changed the economy.
// Last changed on purpose by the turn walkers take along the ground (built from the half-way
// vector: the same turn to a few ulps, which the characters' capsules feel); before that by the
// levels' new layouts (rows growing north, World 1's canals) and the planned paths the bot and the
// helpers walk round their buildings; the frame count also by the next-level button waiting
// 1.6 s for the fanfare.
TEST_F(SimBot, BothLevelsOfSeedSevenEndOnTheStoredDigest) {
  constexpr uint64_t kStoredDigest = 0x1458608871218f11ull;
  // The run starts behind the loading screen, which holds the game scene for 5 s (300 frames).
  constexpr uint64_t kStoredFrames = 120868;
  options.dataDir += "-" + std::to_string(::getpid());
  std::filesystem::remove_all(options.dataDir);
  // The economy alone: ads cover the game for a while and shift when the bot acts.
  options.ads = false;
  sim.until = SimOptions::Until::LevelComplete;
  sim.levels = 2;
  SimReport r = Run();
  std::filesystem::remove_all(options.dataDir);
  ASSERT_EQ(r.outcome, SimReport::Outcome::LevelsComplete) << r.Format();
  EXPECT_EQ(r.scene, "World 1");
  EXPECT_EQ(r.frames, kStoredFrames) << r.Format();
  EXPECT_EQ(r.digest, kStoredDigest) << fmt::format("digest {:016x}\n", r.digest) << r.Format();

  // Every item the zones took was carried by the player or by a helper, and helpers carry a
  // good part of it.
  ASSERT_EQ(r.levels.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const bot::LevelRecord& level = r.levels[i];
    EXPECT_FALSE(level.staffHires.empty()) << level.scene;
    int64_t prices = 0;
    for (const bot::PurchaseRecord& p : level.purchases) prices += p.cost;
    EXPECT_EQ(level.staffPaid + level.playerPaid, prices) << level.scene;
    EXPECT_GT(level.staffShare(), 0.1) << level.scene;
    EXPECT_LT(level.staffShare(), 0.6) << level.scene;
  }
}

// A default run of both levels, ads and all: the helpers the bot hires are busy nearly all the
// time they are hired, in both levels.
TEST_F(SimBot, HelpersWaitLessThanASeventhOfTheirTimeInBothLevelsOfADefaultRun) {
  options.seed = app::AppOptions{}.seed;
  options.dataDir += "-" + std::to_string(::getpid());
  std::filesystem::remove_all(options.dataDir);
  sim.until = SimOptions::Until::LevelComplete;
  sim.levels = 2;
  SimReport r = Run();
  std::filesystem::remove_all(options.dataDir);
  ASSERT_EQ(r.outcome, SimReport::Outcome::LevelsComplete) << r.Format();
  ASSERT_EQ(r.levels.size(), 2u);
  for (const bot::LevelRecord& level : r.levels) {
    EXPECT_GT(level.helperSeconds, 60.0) << level.scene;
    EXPECT_LT(level.waitingShare(), 0.15) << level.scene << ": " << level.waitingSeconds << " of "
                                          << level.helperSeconds << " s";
  }
  // The report's JSON carries both figures.
  const nlohmann::json j = nlohmann::json::parse(r.Json());
  EXPECT_EQ(j["levels"][0]["staff"]["helperSeconds"].get<double>(), r.levels[0].helperSeconds);
  EXPECT_EQ(j["levels"][1]["staff"]["waitingSeconds"].get<double>(), r.levels[1].waitingSeconds);
}

// The default bot (helpers and upgrades, no ads taken, 60 frames a second) at seed 1 finishes
// each shipped level inside the band of play its level file names.
TEST_F(SimBot, TheShippedLevelsFinishInsideTheirPacingBandsAtSeedOne) {
  options.seed = 1;
  options.dataDir += "-" + std::to_string(::getpid());
  std::filesystem::remove_all(options.dataDir);
  sim.until = SimOptions::Until::LevelComplete;
  sim.levels = game::GameLevelCount();
  SimReport r = Run();
  std::filesystem::remove_all(options.dataDir);
  ASSERT_EQ(r.outcome, SimReport::Outcome::LevelsComplete) << r.Format();
  ASSERT_EQ(r.levels.size(), static_cast<size_t>(game::GameLevelCount()));
  for (int i = 0; i < game::GameLevelCount(); ++i) {
    std::string error;
    const std::optional<LevelDef> def = game::LoadLevel(game::GameLevelFile(i), &error);
    ASSERT_TRUE(def) << error;
    ASSERT_TRUE(def->pacingTarget.given()) << def->SceneName() << " names no band";
    const bot::LevelRecord& level = r.levels[static_cast<size_t>(i)];
    // The money taken over the level's play, sampled, ends on the level's totals.
    ASSERT_GE(level.money.size(), 2u);
    for (size_t k = 1; k < level.money.size(); ++k) {
      EXPECT_GT(level.money[k].time, level.money[k - 1].time);
      EXPECT_GE(level.money[k].playerPaid, level.money[k - 1].playerPaid);
      EXPECT_GE(level.money[k].staffPaid, level.money[k - 1].staffPaid);
    }
    EXPECT_DOUBLE_EQ(level.money.back().time, level.totalTime);
    EXPECT_EQ(level.money.back().playerPaid, level.playerPaid);
    EXPECT_EQ(level.money.back().staffPaid, level.staffPaid);
    const double minutes = level.totalTime / 60.0;
    EXPECT_TRUE(def->pacingTarget.Contains(minutes))
        << def->SceneName() << ": " << minutes << " min, outside " << def->pacingTarget.minMinutes << "-"
        << def->pacingTarget.maxMinutes;
  }
}

TEST_F(SimBot, WalksRoundAWallBetweenTheMoneyAndThePayZone) {
  // A long wall between the starter spots (z = 3) and the first zone (z = -4).
  sim.scenes = bottest::SceneWith(bottest::QuickLevel(), {{{-3.0f, 0.0f, -1.5f}, {10.0f, 3.0f, 0.4f}}});
  UntilComplete(900.0);
  SimReport r = Run();
  ASSERT_EQ(r.outcome, SimReport::Outcome::LevelsComplete) << r.Format();
  // Round the wall on a planned path: nothing pushed the bot back, so it never had to detour.
  EXPECT_EQ(r.detours, 0u);
  ExpectPurchasesInOrder(r.levels[0]);
}

TEST_F(SimBot, APayZoneWalledOffEndsTheRunAsAStall) {
  SampleLevelDef def = bottest::QuickLevel();
  def.payZones.resize(1);
  sim.scenes = bottest::SceneWith(def, bottest::Enclosure(def.payZones[0].position, 5.0f));
  sim.stallSeconds = 60.0;
  UntilComplete(3600.0);
  SimReport r = Run();
  ASSERT_EQ(r.outcome, SimReport::Outcome::Stalled) << r.Format();
  EXPECT_EQ(r.ExitCode(), 3);
  EXPECT_NE(r.message.find("stall: no progress for 60 s"), std::string::npos) << r.message;
  EXPECT_NE(r.Format().find("outcome: stalled"), std::string::npos);
  // It gave up long before the bound, soon after the last item it could pick up.
  EXPECT_LT(r.gameTime, 300.0);
  EXPECT_EQ(r.levels[0].bought(), 0);
}

TEST_F(SimBot, NothingLeftToDoIsNoStall) {
  sim.scenes = bottest::SceneWith(bottest::QuickLevel());
  sim.seconds = 400.0;
  sim.stallSeconds = 20.0;
  SimReport r = Run();
  EXPECT_EQ(r.outcome, SimReport::Outcome::TimeUp) << r.Format();
  EXPECT_EQ(r.frames, 24000u);
  ASSERT_EQ(r.levels.size(), 1u);
  EXPECT_TRUE(r.levels[0].complete);
}

TEST_F(SimBot, ALevelWithNoWayOnEndsALongerRunAsNotComplete) {
  sim.scenes = bottest::SceneWith(bottest::QuickLevel());
  UntilComplete(900.0);
  sim.levels = 2;
  SimReport r = Run();
  EXPECT_EQ(r.outcome, SimReport::Outcome::NotComplete) << r.Format();
  EXPECT_EQ(r.ExitCode(), 4);
  EXPECT_NE(r.message.find("no further level after Quick"), std::string::npos) << r.message;
}

}  // namespace
