// The bot on the game's own levels: World 0 and then World 1 from a fresh data folder, through
// the next-level button; and a run cut short resumes from its save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "headless_app.h"
#include "ads/base_ads_manager.h"
#include "engine/game_object.h"
#include "support/unique_dir.h"

namespace {

using app::SimOptions;
using app::SimReport;

class SimWorld : public ::testing::Test {
 protected:
  // The data folder and the profiles a test writes share one scratch folder, removed with it.
  SimWorld() : scratch(stackyard_test::UniqueDirForTest("sim-world")) {
    options.dataDir = (scratch / "data").string();
    options.seed = 11;
    sim.bot = true;
    sim.progress = false;  // the game's own build list: Boot, World 0, World 1
  }
  SimReport Run() { return app::HeadlessApp(options, sim).Run(); }

  const std::filesystem::path scratch;
  app::AppOptions options;
  SimOptions sim;
};

TEST_F(SimWorld, BotFinishesWorld0ThenWorld1ThroughTheNextLevelButton) {
  sim.until = SimOptions::Until::LevelComplete;
  sim.levels = 2;
  SimReport r = Run();
  ASSERT_EQ(r.outcome, SimReport::Outcome::LevelsComplete) << r.Format();
  ASSERT_EQ(r.levels.size(), 2u) << r.Format();
  EXPECT_EQ(r.levels[0].scene, "World 0");
  EXPECT_EQ(r.levels[1].scene, "World 1");
  for (const bot::LevelRecord& level : r.levels) {
    EXPECT_TRUE(level.complete) << level.scene;
    EXPECT_EQ(level.bought(), level.purchasables) << level.scene;
    // The next level starts on a new record: nothing of it was bought before.
    for (const auto& p : level.purchases) EXPECT_FALSE(p.restored) << level.scene << " " << p.name;
    EXPECT_LT(level.totalTime, 45.0 * 60.0) << r.Format();
    // The last purchase opens the next-level screen.
    EXPECT_NEAR(level.purchases.back().time, level.totalTime, 1e-3) << r.Format();
  }
  // World 1 began when the first button was clicked, right after World 0's screen opened.
  EXPECT_GT(r.levels[1].startTime, r.levels[0].startTime + r.levels[0].totalTime);
  EXPECT_LT(r.levels[1].startTime, r.levels[0].startTime + r.levels[0].totalTime + 2.0);
  EXPECT_GT(r.upgrades, 0u);
  EXPECT_EQ(r.ExitCode(), 0);
}

TEST_F(SimWorld, ARunCutShortResumesFromItsSave) {
  sim.seconds = 150.0;
  SimReport first = Run();
  ASSERT_EQ(first.levels.size(), 1u) << first.Format();
  const int bought = first.levels[0].bought();
  ASSERT_GT(bought, 0) << first.Format();

  // The same data folder: the quit hook saved, and the level start replays the purchases.
  SimReport second = Run();
  ASSERT_EQ(second.levels.size(), 1u) << second.Format();
  EXPECT_EQ(second.levels[0].scene, "World 0");
  int restored = 0;
  for (const auto& p : second.levels[0].purchases) restored += p.restored ? 1 : 0;
  EXPECT_EQ(restored, bought) << second.Format();
  EXPECT_GE(second.levels[0].bought(), bought);
}

TEST_F(SimWorld, UpgradesAreBoughtByClicksOnlyWhenTheBotMay) {
  sim.until = SimOptions::Until::LevelComplete;
  SimReport with = Run();
  ASSERT_EQ(with.outcome, SimReport::Outcome::LevelsComplete) << with.Format();
  EXPECT_GT(with.upgrades, 0u);

  std::filesystem::remove_all(options.dataDir);
  sim.botUpgrades = false;
  SimReport without = Run();
  ASSERT_EQ(without.outcome, SimReport::Outcome::LevelsComplete) << without.Format();
  EXPECT_EQ(without.upgrades, 0u);
  std::cout << "World 0: " << with.levels[0].totalTime << " s with upgrades (" << with.upgrades << " bought), "
            << without.levels[0].totalTime << " s without\n";
}

TEST_F(SimWorld, WithAdsTheBotTakesTheAdButtonWhenItCannotPay) {
  // An ads manager stand-in that grants every reward at once.
  struct GrantingAds : BaseAdsManager {
    int* shown = nullptr;
    // The panel's ad buttons take presses only while a rewarded ad is ready.
    bool RewardedAdsIsReady() override { return true; }
    void PlayerRewardAds() override {
      ++*shown;
      rewardType = RewardType::Null;
      RewardCallback()();
    }
  };
  int shown = 0;
  sim.startUp = [&shown] { eng::GameObject::Create("AdsManager")->AddComponent<GrantingAds>()->shown = &shown; };
  sim.botAds = true;
  sim.seconds = 240.0;
  SimReport r = Run();
  sim.startUp = nullptr;
  EXPECT_GT(r.adButtonTaps, 0u) << r.Format();
  EXPECT_EQ(static_cast<uint64_t>(shown), r.adButtonTaps);

  // Without an ads manager the ad buttons are left alone.
  std::filesystem::remove_all(options.dataDir);
  options.ads = false;
  SimReport none = Run();
  EXPECT_EQ(none.adButtonTaps, 0u);
}

TEST_F(SimWorld, WithAdsOnTheSameSeedGivesTheSameReport) {
  // The default profile: the app-open ad at start, rewarded ads for upgrades, the banner and
  // the interstitial of the level change; the reward comes on the network's own thread.
  sim.botAds = true;
  sim.until = SimOptions::Until::LevelComplete;
  sim.levels = 1;
  sim.seconds = 1200.0;
  sim.secondsGiven = true;
  auto once = [&] {
    std::filesystem::remove_all(options.dataDir);
    SimReport r = Run();
    r.wallSeconds = 0;  // the one figure that may differ
    return r;
  };
  const SimReport a = once();
  const SimReport b = once();
  ASSERT_EQ(a.outcome, SimReport::Outcome::LevelsComplete) << a.Format();
  EXPECT_EQ(a.Format(), b.Format());
  EXPECT_EQ(a.digest, b.digest);
  ASSERT_EQ(a.adKinds.size(), 4u);
  EXPECT_GT(a.rewarded.granted, 0) << a.Format();  // rewarded upgrades taken
  // Each granted reward had its own show; the default network repeats and strays nothing.
  EXPECT_LE(static_cast<uint64_t>(a.rewarded.granted), a.rewarded.shows) << a.Format();
  EXPECT_EQ(a.rewarded.duplicatesIgnored + a.rewarded.straysIgnored, 0) << a.Format();
  EXPECT_GE(a.adButtonTaps, a.rewarded.shows) << a.Format();
  EXPECT_EQ(a.adKinds[3].requests, 1u) << a.Format();  // the app-open ad of the start window
  EXPECT_GT(a.adSeconds, 0.0);
  EXPECT_LT(a.gameTimeUnderAds, 0.1);  // the game stood still under the ads
}

// The network's thread delivers each reward at a moment of its own (before the close, with it,
// after it, seconds later across a level change) while the main thread plays on; the suite runs
// under the thread sanitizer too (make test-tsan), where any state both threads touch is a failure.
TEST_F(SimWorld, WithRewardsDeliveredAtAnyMomentTheBotPlaysOnAndEachShowPaysOnce) {
  const std::filesystem::path profile = scratch / "profile.json";
  {
    std::ofstream out(profile);
    out << R"({"initLatency": 0.8, "rewardDelivery": "any-moment", "rewardLateBy": 8,
      "interstitial": {"loadLatency": 2, "adLength": 5},
      "rewarded": {"loadLatency": 1, "adLength": 6},
      "script": [{"kind": "rewarded", "fault": "reward-twice"}, {"kind": "rewarded", "fault": "stray-events"},
                 {"kind": "rewarded", "fault": "reward-after-hidden"}, {"kind": "rewarded", "fault": "reward-twice"}]})";
  }
  options.adsProfile = profile.string();
  sim.botAds = true;
  sim.until = SimOptions::Until::LevelComplete;
  sim.levels = 2;
  // Both levels take some 34 minutes of play: the bound only stops a run that went wrong.
  sim.seconds = 3000.0;
  sim.secondsGiven = true;
  SimReport r = Run();
  ASSERT_EQ(r.outcome, SimReport::Outcome::LevelsComplete) << r.Format();
  EXPECT_GE(r.rewarded.shows, 5u) << r.Format();
  // A reward still on its way at the end is not counted; every other show paid once.
  EXPECT_LE(static_cast<uint64_t>(r.rewarded.granted), r.rewarded.shows) << r.Format();
  EXPECT_GE(static_cast<uint64_t>(r.rewarded.granted) + 1, r.rewarded.shows) << r.Format();
  EXPECT_GE(r.rewarded.duplicatesIgnored, 2) << r.Format();
  EXPECT_EQ(r.rewarded.straysIgnored, 1) << r.Format();
  EXPECT_LT(r.gameTimeUnderAds, 0.1) << r.Format();
}

// The app-open window of the boot screen with the real manager: the start's app-open ad is shown
// when it loads inside the five seconds of the loading screen, not when it loads later, and not
// at all when the first load fails.
TEST_F(SimWorld, TheStartsAppOpenAdShowsOnlyWhenItLoadsWithinTheBootScreensWindow) {
  const struct {
    const char* appOpen;  // the profile's app-open part (the SDK is ready at 0.5 s)
    const char* script;
    uint64_t shows, failures;
  } cases[] = {
      {R"({"loadLatency": 2.5, "adLength": 2})", "[]", 1, 0},  // loaded at 3 s: shown
      {R"({"loadLatency": 6.5, "adLength": 2})", "[]", 0, 0},  // loaded at 7 s: the game has the screen
      {R"({"loadLatency": 1, "adLength": 2})", R"([{"kind": "appOpen", "fault": "load-fail"}])", 0, 1},
  };
  const std::filesystem::path profile = scratch / "appopen.json";
  for (const auto& c : cases) {
    std::filesystem::remove_all(options.dataDir);
    std::ofstream(profile) << R"({"initLatency": 0.5, "appOpen": )" << c.appOpen << R"(, "script": )" << c.script
                           << "}";
    options.adsProfile = profile.string();
    sim.bot = false;
    sim.seconds = 12.0;
    SimReport r = Run();
    ASSERT_EQ(r.adKinds.size(), 4u) << r.Format();
    const game::AdKindFigures& appOpen = r.adKinds[3];
    EXPECT_EQ(appOpen.shows, c.shows) << c.appOpen << "\n" << r.Format();
    EXPECT_EQ(appOpen.failures, c.failures) << c.appOpen << "\n" << r.Format();
    EXPECT_EQ(appOpen.requests, c.failures ? 1u : 1u + c.shows) << r.Format();  // a shown ad is followed by a load
    EXPECT_NEAR(r.adSeconds, c.shows ? 2.0 : 0.0, 0.05) << r.Format();
    ASSERT_TRUE(r.boot.gameScene) << r.Format();
    EXPECT_NEAR(*r.boot.gameScene, 5.0, 0.1) << r.Format();  // game time: it stood still under the ad
  }
}

// The level change's interstitial through the real manager's loop gate: let through when more
// than INTER_ADS seconds have passed since the last ad, held back when INTER_ADS is longer.
TEST_F(SimWorld, TheLevelChangesInterstitialPassesTheRealGateOnlyAfterInterAds) {
  const std::filesystem::path remote = scratch / "remote.json";
  const struct {
    const char* interAds;
    int shown;
  } cases[] = {{"30", 1}, {"100000", 0}};
  for (const auto& c : cases) {
    std::filesystem::remove_all(options.dataDir);
    std::ofstream(remote) << R"({"INTER_ADS": ")" << c.interAds << R"("})";
    options.remoteConfig = remote.string();
    sim.until = SimOptions::Until::LevelComplete;
    sim.levels = 2;
    SimReport r = Run();
    ASSERT_EQ(r.outcome, SimReport::Outcome::LevelsComplete) << r.Format();
    EXPECT_EQ(r.levelChangeInterstitials.asked, 1) << r.Format();
    EXPECT_EQ(r.levelChangeInterstitials.shown, c.shown) << c.interAds << "\n" << r.Format();
    EXPECT_EQ(r.adKinds[0].shows, static_cast<uint64_t>(c.shown)) << r.Format();
  }
}

}  // namespace
