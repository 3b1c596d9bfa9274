// The mediation manager on the ad network stand-in: start-up order, the shared back-off, the
// loop gate, the forced timer's countdown, rewarded requests under the network's faults, the
// banner and app-open windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "ads/rewarded_ads_button_self_check.h"
#include "ads/threaded_callback_manager.h"
#include "ads_fixture.h"
#include "engine/audio.h"
#include "engine/button.h"
#include "engine/image.h"
#include "engine/resources.h"
#include "engine/text.h"
#include "engine/transform.h"
#include "framework/level_events.h"

namespace {

using adstest::AdsTest;
using sdk::AdKind;
using RewardType = BaseAdsManager::RewardType;

TEST_F(AdsTest, StartUpFillsEmptyIdsFromTheAssetAndSetsUpEveryKindOnceTheSdkIsReady) {
  eng::GameObject* go = eng::GameObject::Create("MAXAdsManager");
  go->SetActive(false);
  auto* own = go->AddComponent<MAXAdsManager>();
  own->interstitialAdsAppId = "own-interstitial";
  std::string error;
  sdk::AdNetwork::Instance().Reset(*sdk::ReadAdProfile(adstest::kQuickProfile, &error), 1);
  own->SDK_KEY_STR = std::string(86, 'K');
  go->SetActive(true);
  ads = own;
  const AdsInfoSetting* setting = TarnAdsBase::Setting();
  ASSERT_NE(setting, nullptr);
  EXPECT_EQ(own->interstitialAdsAppId, "own-interstitial");  // set per object: kept
  EXPECT_EQ(own->rewardedAppId, setting->rewardId);
  EXPECT_EQ(own->bannerAppid, setting->bannerId);
  EXPECT_EQ(own->openScreenAppId, setting->appOpenId);
  EXPECT_EQ(network().stats(AdKind::Interstitial).requests, 0u);  // not before the SDK reports
  Ready();
  EXPECT_EQ(log.Count("applovin SDK Init Success!"), 1);
  EXPECT_EQ(log.Count("InitializeBannerAds Success!"), 1);
  for (AdKind k : {AdKind::Interstitial, AdKind::Rewarded, AdKind::Banner, AdKind::AppOpen})
    EXPECT_GE(network().stats(k).requests, 1u) << sdk::AdKindName(k);
  EXPECT_TRUE(network().IsReady(AdKind::Interstitial, "own-interstitial"));
  for (const auto& line : log.lines()) EXPECT_EQ(line.text.find(std::string(86, 'K')), std::string::npos);
}

TEST_F(AdsTest, TheBackOffIsSharedByTheInterstitialAndRewardedUnits) {
  // Seven interstitial failures, then fills; later one failure of each unit in turn.
  Install(R"({"initLatency": 0, "interstitial": {"loadLatency": 0}, "rewarded": {"loadLatency": 3600},
    "script": [{"kind": "interstitial", "fault": "load-fail", "count": 7}]})");
  Step();  // the SDK reports back and the first loads go out
  std::vector<float> delays;
  auto record = [&](const std::string&, const sdk::AdError&) { delays.push_back(ads->lastRetryDelay()); };
  network().events(AdKind::Interstitial).loadFailed += record;
  network().events(AdKind::Rewarded).loadFailed += record;
  ASSERT_TRUE(StepUntil([&] { return network().IsReady(AdKind::Interstitial, ads->interstitialAdsAppId); }, 20000, 0.5f));
  EXPECT_EQ(delays, (std::vector<float>{2, 4, 8, 16, 32, 64, 64}));
  EXPECT_EQ(ads->retryAttemptCount(), 0);  // the fill reset it
}

TEST_F(AdsTest, FailuresOfBothUnitsCountUpOneSequence) {
  Install(R"({"initLatency": 0, "interstitial": {"loadLatency": 0, "adLength": 0.1}, "rewarded": {"loadLatency": 0, "adLength": 0.1},
    "script": [{"kind": "interstitial", "fault": "load-fail", "count": 2}, {"kind": "rewarded", "fault": "load-fail"}]})");
  Step();
  std::vector<std::string> order;
  network().events(AdKind::Interstitial).loadFailed += [&](const std::string&, const sdk::AdError&) {
    order.push_back("i" + std::to_string(static_cast<int>(ads->lastRetryDelay())));
  };
  network().events(AdKind::Rewarded).loadFailed += [&](const std::string&, const sdk::AdError&) {
    order.push_back("r" + std::to_string(static_cast<int>(ads->lastRetryDelay())));
  };
  Step(600, 0.05f);
  // Both first loads fail in the same frame, the interstitial first; its retry fails again.
  EXPECT_EQ(order, (std::vector<std::string>{"i2", "r4", "i8"}));
}

TEST_F(AdsTest, TheLoopGateLetsALevelChangeInterstitialThroughOnlyAfterTheLimit) {
  Install();
  Ready();
  const struct {
    int frames;  // of 0.25 s after the gate restarts
    bool shown;
  } cases[] = {{40, false}, {120, false}, {122, true}};  // 10 s, exactly 30 s, 30.5 s
  for (const auto& c : cases) {
    ads->ResetLoopInterstitial();
    ads->StartLoopInterstitial();
    Step(c.frames, 0.25f);
    const uint64_t before = network().stats(AdKind::Interstitial).shows;
    ads->ShowNormalInterstitial();
    EXPECT_EQ(network().stats(AdKind::Interstitial).shows - before, c.shown ? 1u : 0u) << c.frames;
    EXPECT_EQ(ads->loopInterstitialTimer(), c.shown ? 0.0f : 0.25f * static_cast<float>(c.frames)) << c.frames;
    EXPECT_EQ(ads->gatedShown(), c.shown ? 1 : 0);
    StepUntil([&] { return !network().CurrentAd() && network().IsReady(AdKind::Interstitial, ads->interstitialAdsAppId); });
  }
  // A new INTER_ADS restarts the gate at the next frame.
  Step(160, 0.25f);
  BaseAdsManager::INTER_ADS = 45.0f;
  Step(1, 0.25f);
  EXPECT_EQ(ads->loopInterstitialTimer(), 0.25f);
}

TEST_F(AdsTest, AShownInterstitialStopsTheGameAndItsCloseRestoresTheFirstFramesTimeScale) {
  eng::Time::SetTimeScale(0.75f);
  Install();
  Ready();
  eng::Time::SetTimeScale(1.5f);  // changed later: not what comes back
  std::vector<std::string> closed;
  ads->onCloseInterstitial = [&] { closed.push_back(network().IsReady(AdKind::Interstitial, ads->interstitialAdsAppId) ? "loaded" : "loading"); };
  LevelEvents::GetInstance()->Clear();
  ads->ShowInterstitialDirectly();
  Step(2);
  EXPECT_EQ(eng::Time::timeScale(), 0.0f);
  EXPECT_TRUE(eng::Audio::paused());
  const float gate = ads->loopInterstitialTimer();
  const float gameTime = eng::Time::time();
  ASSERT_TRUE(StepUntil([&] { return !closed.empty(); }));
  EXPECT_EQ(ads->loopInterstitialTimer(), gate);  // stood still under the ad
  EXPECT_EQ(eng::Time::time(), gameTime);
  EXPECT_EQ(eng::Time::timeScale(), 0.75f);
  EXPECT_FALSE(eng::Audio::paused());
  EXPECT_EQ(closed, (std::vector<std::string>{"loading"}));  // the next load was asked for first
  EXPECT_EQ(log.Count("关闭插页广告"), 1);
  const auto events = LevelEvents::GetInstance()->events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, LevelEventKind::AdShown);
  EXPECT_EQ(events[1].kind, LevelEventKind::AdClosed);
  EXPECT_EQ(events[1].ad, EventAd::Interstitial);
  LevelEvents::GetInstance()->Clear();
}

TEST_F(AdsTest, TheForcedTimerCountsDownItsLastFiveSecondsThenShowsAndStartsOver) {
  Install(R"({"initLatency": 0, "interstitial": {"loadLatency": 0, "adLength": 1}})");
  Ready();
  BaseAdsManager::FORCE_ADS = 60.0f;
  eng::GameObject* overlay = &eng::Engine::Get().Find("CountDown")->transform().GetChild(0)->gameObject();
  auto* fill = overlay->transform().GetChild(0)->gameObject().GetComponent<eng::Image>();
  auto* seconds = overlay->transform().GetChild(1)->GetChild(1)->gameObject().GetComponent<eng::Text>();
  Step(1, 0.25f);
  // The first pass runs at once and adds the last frame's time: t = 0.25; then 0.25 a frame.
  ads->ShowForceInterstitial();
  EXPECT_EQ(log.Count("Force Start"), 1);
  ads->ShowForceInterstitial();  // a period is counting: nothing changes
  EXPECT_EQ(log.Count("Force Start"), 1);
  Step(219, 0.25f);  // t = 55, not past it

  EXPECT_FALSE(overlay->activeSelf());
  Step(1, 0.25f);  // t = 55.25
  EXPECT_TRUE(overlay->activeSelf());
  EXPECT_EQ(seconds->text, "5");
  EXPECT_NEAR(fill->fillAmount, 0.05f, 1e-5f);
  // It reads "Ad in 5": the words beside the seconds.
  ASSERT_GT(overlay->transform().childCount(), 2u);
  EXPECT_EQ(overlay->transform().GetChild(2)->gameObject().GetComponent<eng::Text>()->text, "Ad in");
  Step(15, 0.25f);  // t = 59
  EXPECT_EQ(seconds->text, "1");
  Step(3, 0.25f);  // t = 59.75
  EXPECT_EQ(seconds->text, "1");
  EXPECT_EQ(network().stats(AdKind::Interstitial).shows, 0u);
  Step(1, 0.25f);  // t = 60 passes 59.9: the ad, and a new period
  EXPECT_FALSE(overlay->activeSelf());
  EXPECT_EQ(log.Count("Force Start"), 2);
  EXPECT_TRUE(ads->forcedPeriodCounting());
  EXPECT_EQ(ads->loopInterstitialTimer(), 0.0f);
  Step(1, 0.25f);
  EXPECT_EQ(network().stats(AdKind::Interstitial).shows, 1u);

  // Stopped during a countdown: the overlay goes at once and no ad comes.
  ASSERT_TRUE(StepUntil([&] { return overlay->activeSelf(); }, 400, 0.25f));
  ads->StopForceInterstitial();
  EXPECT_FALSE(overlay->activeSelf());
  Step(40, 0.25f);
  EXPECT_EQ(network().stats(AdKind::Interstitial).shows, 1u);
  EXPECT_FALSE(ads->forcedModeOn());
}

// One rewarded request for Upgrade under each of the network's reward faults.
TEST_F(AdsTest, ARewardIsGrantedAtMostOnceOnTheMainThreadWhateverTheNetworkDoes) {
  const struct {
    const char* fault;
    int runs;
    bool earnedAtClose;      // what the level's event of the close says
    int duplicates, strays;  // reward events ignored, counted apart
  } cases[] = {{"", 1, true, 0, 0},          {"reward-twice", 1, true, 1, 0}, {"reward-after-hidden", 1, false, 0, 0},
               {"reward-never", 0, false, 0, 0}, {"close-before-reward", 0, false, 0, 0}, {"stray-events", 1, true, 0, 1}};
  for (const auto& c : cases) {
    std::string profile = R"({"initLatency": 0, "rewarded": {"loadLatency": 0, "adLength": 1})";
    if (*c.fault) profile += std::string(R"(, "script": [{"kind": "rewarded", "fault": ")") + c.fault + "\"}]";
    Install(profile + "}");
    Ready();
    eng::Time::SetTimeScale(1.0f);
    Step();
    ASSERT_TRUE(ads->RewardedAdsIsReady()) << c.fault;
    LevelEvents::GetInstance()->Clear();
    int runs = 0;
    bool onMain = true;
    const std::thread::id main = std::this_thread::get_id();
    ads->ShowRewardAds(RewardType::Upgrade, [&] {
      ++runs;
      onMain = onMain && std::this_thread::get_id() == main;
    });
    bool coveredThroughout = true;
    Step();  // the displayed event
    StepUntil([&] {
      if (network().CurrentAd()) coveredThroughout = coveredThroughout && eng::Time::timeScale() == 0.0f;
      return !network().CurrentAd();
    });
    Step(3);
    EXPECT_EQ(runs, c.runs) << c.fault;
    EXPECT_TRUE(onMain) << c.fault;
    EXPECT_TRUE(coveredThroughout) << c.fault;  // a stray hidden event does not uncover the game
    // One shown and one closed event for the one ad, whatever the network's stray events.
    std::vector<LevelEvent> adEvents;
    for (const LevelEvent& e : LevelEvents::GetInstance()->events())
      if (e.kind == LevelEventKind::AdShown || e.kind == LevelEventKind::AdClosed) adEvents.push_back(e);
    ASSERT_EQ(adEvents.size(), 2u) << c.fault;
    EXPECT_EQ(adEvents[0].kind, LevelEventKind::AdShown) << c.fault;
    EXPECT_EQ(adEvents[1].kind, LevelEventKind::AdClosed) << c.fault;
    EXPECT_EQ(adEvents[0].ad, EventAd::Rewarded) << c.fault;
    EXPECT_EQ(adEvents[1].ad, EventAd::Rewarded) << c.fault;
    EXPECT_EQ(adEvents[1].rewarded, c.earnedAtClose) << c.fault;
    LevelEvents::GetInstance()->Clear();
    EXPECT_EQ(eng::Time::timeScale(), 1.0f) << c.fault;
    EXPECT_FALSE(eng::Audio::paused()) << c.fault;
    EXPECT_EQ(BaseAdsManager::rewardType, c.runs ? RewardType::Null : RewardType::Upgrade) << c.fault;
    EXPECT_EQ(ads->rewardsGranted(), c.runs) << c.fault;
    EXPECT_EQ(ads->duplicateRewardsIgnored(), c.duplicates) << c.fault;
    EXPECT_EQ(ads->strayRewardsIgnored(), c.strays) << c.fault;
    // The manager of the next case is a new one.
    eng::Object::Destroy(&ads->gameObject());
    for (auto* go : engine.allObjects())
      if (go->name() == "CountDown" || go->name() == "ThreadedCallbackManager") eng::Object::Destroy(go);
    Step();
  }
}

// The network's thread delivers the reward beside the main thread, at each moment in turn: the
// grant (callback, gate reset) still happens once, on the main thread, whenever it comes.
TEST_F(AdsTest, ARewardDeliveredAtAnyMomentIsGrantedOnceOnTheMainThread) {
  const struct {
    const char* delivery;
    const char* fault;
    int coveredAtGrant;  // 1: the ad still covered the game; 0: it had closed; -1: either
  } cases[] = {{"before-close", "", 1},  {"at-close", "", -1}, {"after-close", "", 0}, {"late", "", 0},
               {"any-moment", "reward-twice", -1}, {"before-close", "stray-events", 1}};
  for (const auto& c : cases) {
    const std::string label = std::string(c.delivery) + " " + c.fault;
    std::string profile = std::string(R"({"initLatency": 0, "rewardDelivery": ")") + c.delivery +
                          R"(", "rewardLateBy": 3, "rewarded": {"loadLatency": 0, "adLength": 2})";
    if (*c.fault) profile += std::string(R"(, "script": [{"kind": "rewarded", "fault": ")") + c.fault + R"("}])";
    Install(profile + "}");
    Ready();
    eng::Time::SetTimeScale(1.0f);
    ASSERT_TRUE(ads->RewardedAdsIsReady()) << label;
    Step(200, 0.05f);  // the gate runs: 10 s
    int runs = 0;
    bool onMain = true, covered = false;
    float gateAtGrant = -1;
    const std::thread::id main = std::this_thread::get_id();
    ads->ShowRewardAds(RewardType::Upgrade, [&] {
      ++runs;
      onMain = onMain && std::this_thread::get_id() == main;
      covered = network().CurrentAd().has_value();
      gateAtGrant = ads->loopInterstitialTimer();
    });
    // The late moment is at most 3 s after the 2 s ad. Each frame waits for the worker, so the
    // grant comes in the frame after the network's moment however busy the machine is.
    for (int i = 0; i < 400 && (runs == 0 || network().CurrentAd()); ++i) {
      Step(1, 0.05f);
      network().WaitForWorker();
    }
    Step(120, 0.05f);  // anything still to come (a second reward) has come
    network().Reset(network().profile(), 1);  // waits for the worker
    Step(2);
    EXPECT_EQ(runs, 1) << label;
    EXPECT_TRUE(onMain) << label;
    if (c.coveredAtGrant >= 0) {
      EXPECT_EQ(covered, c.coveredAtGrant == 1) << label;
    }
    EXPECT_EQ(gateAtGrant, 0.0f) << label;  // reset before the callback ran
    EXPECT_EQ(ads->rewardsGranted(), 1) << label;
    EXPECT_EQ(ads->duplicateRewardsIgnored(), std::string(c.fault) == "reward-twice" ? 1 : 0) << label;
    EXPECT_EQ(ads->strayRewardsIgnored(), std::string(c.fault) == "stray-events" ? 1 : 0) << label;
    eng::Object::Destroy(&ads->gameObject());
    for (auto* go : engine.allObjects())
      if (go->name() == "CountDown" || go->name() == "ThreadedCallbackManager") eng::Object::Destroy(go);
    Step();
  }
}

// What asked for the reward lives in the level scene; the reward comes after a scene change has
// destroyed it: the grant happens, the callback finds its requester gone and does nothing.
TEST_F(AdsTest, ALateRewardAfterASceneChangeReachesNothingDestroyed) {
  Install(R"({"initLatency": 0, "rewardDelivery": "late", "rewardLateBy": 4,
    "rewarded": {"loadLatency": 0, "adLength": 1}})");
  Ready();
  eng::GameObject* panel = eng::GameObject::Create("Panel");  // in the active scene
  eng::Ref<eng::GameObject> requester(panel);
  int upgrades = 0;
  ads->ShowRewardAds(RewardType::Upgrade, [requester, &upgrades] {
    if (requester) ++upgrades;
  });
  ASSERT_TRUE(StepUntil([&] { return network().CurrentAd().has_value(); }));
  ASSERT_TRUE(StepUntil([&] { return !network().CurrentAd(); }));
  EXPECT_EQ(ads->rewardsGranted(), 0);  // still to come
  engine.LoadNow(1);
  EXPECT_FALSE(requester);
  for (int i = 0; i < 400 && ads->rewardsGranted() == 0; ++i) {
    Step(1, 0.05f);
    network().WaitForWorker();
  }
  EXPECT_EQ(ads->rewardsGranted(), 1);
  EXPECT_EQ(upgrades, 0);
  EXPECT_EQ(BaseAdsManager::rewardType, RewardType::Null);
}

TEST_F(AdsTest, ARewardRequestWithNoAdReadyOnlyLogsAndRestartsTheForcedPeriod) {
  Install(R"({"initLatency": 0, "rewarded": {"fillRate": 0}})");
  Ready();
  BaseAdsManager::FORCE_ADS = 60.0f;
  ads->ShowForceInterstitial();
  Step(30, 0.5f);
  log.Clear();
  bool ran = false;
  ads->ShowRewardAds(RewardType::Upgrade, [&] { ran = true; });
  Step(10);
  EXPECT_FALSE(ran);
  EXPECT_EQ(log.Count("Reward is Loaded? :False Upgrade"), 1);
  EXPECT_EQ(log.Count("Show reward ads success!Upgrade"), 1);
  EXPECT_EQ(log.Count("Force Start"), 1);  // the period began again from 0
  EXPECT_TRUE(ads->forcedPeriodCounting());
}

TEST_F(AdsTest, TheBannerShowsFiveSecondsAfterEachSceneLoadWhileWanted) {
  Install();
  Ready();
  engine.LoadNow(1);
  Step(240, 1.0f / 60);  // 4 s
  EXPECT_FALSE(network().banner().shown);
  Step(70, 1.0f / 60);
  EXPECT_TRUE(network().banner().shown);
  EXPECT_EQ(network().banner().position, sdk::BannerPosition::BottomCenter);
  EXPECT_EQ(log.Count("Show Banner Success!"), 1);

  engine.LoadNow(2);
  ads->HideBanner();
  Step(330, 1.0f / 60);
  EXPECT_FALSE(network().banner().shown);
  EXPECT_EQ(log.Count("Show Banner Success!"), 2);
}

TEST_F(AdsTest, AnAppOpenAdIsShownInTheStartWindowAndOnceOnEachReturn) {
  Install();
  Ready();
  // The first app-open ad loaded inside the start window: shown; the window is then closed.
  EXPECT_EQ(network().stats(AdKind::AppOpen).shows, 1u);
  EXPECT_FALSE(ads->appOpenWindowOpen());
  ASSERT_TRUE(StepUntil([&] { return !network().CurrentAd(); }));
  Step(3);
  ASSERT_TRUE(network().IsReady(AdKind::AppOpen, ads->openScreenAppId));  // loaded after the close: waits
  EXPECT_EQ(network().stats(AdKind::AppOpen).shows, 1u);
  engine.SendApplicationPause(true);
  engine.SendApplicationPause(false);
  EXPECT_EQ(log.Count("App Open Show1111"), 1);
  Step();
  EXPECT_EQ(network().stats(AdKind::AppOpen).shows, 2u);
}

// The analytics ad events written so far, as "action ad_type placement".
std::vector<std::string> AdEvents() {
  std::vector<std::string> out;
  std::ifstream in(sdk::GameAnalytics::Instance().eventFile());
  for (std::string line; std::getline(in, line);) {
    const nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
    if (e.is_object() && e.value("category", "") == "ads")
      out.push_back(e.value("action", "") + " " + e.value("ad_type", "") + " " + e.value("ad_placement", ""));
  }
  return out;
}

size_t Count(const std::vector<std::string>& list, const std::string& item) {
  return static_cast<size_t>(std::count(list.begin(), list.end(), item));
}

// The retries come when the back-off says, by the frames on which the network is asked again.
TEST_F(AdsTest, LoadRetriesComeAfterTwoFourEightSixteenThirtyTwoThenSixtyFourSeconds) {
  Install(R"({"initLatency": 0, "interstitial": {"loadLatency": 0}, "rewarded": {"loadLatency": 3600},
    "script": [{"kind": "interstitial", "fault": "load-fail", "count": 7}]})");
  Step();
  std::vector<float> failedAt, askedAt;
  network().events(AdKind::Interstitial).loadFailed += [&](const std::string&, const sdk::AdError&) {
    failedAt.push_back(eng::Time::time());
  };
  uint64_t requests = network().stats(AdKind::Interstitial).requests;
  ASSERT_TRUE(StepUntil([&] {
    if (network().stats(AdKind::Interstitial).requests != requests) {
      requests = network().stats(AdKind::Interstitial).requests;
      askedAt.push_back(eng::Time::time());
    }
    return network().IsReady(AdKind::Interstitial, ads->interstitialAdsAppId);
  }, 20000, 0.05f));
  ASSERT_EQ(failedAt.size(), 7u);
  ASSERT_EQ(askedAt.size(), 7u);
  const float want[] = {2, 4, 8, 16, 32, 64, 64};
  for (size_t i = 0; i < 7; ++i) EXPECT_NEAR(askedAt[i] - failedAt[i], want[i], 0.06f) << "retry " << i + 1;
}

// A show the network cannot display: logged with its code, reported as a failed show, a new ad
// asked for at once, the game never covered, and no reward.
TEST_F(AdsTest, DisplayFailuresReportReloadAtOnceAndLeaveTheGameRunning) {
  Install(R"({"initLatency": 0, "interstitial": {"loadLatency": 0}, "rewarded": {"loadLatency": 0},
    "script": [{"kind": "interstitial", "fault": "show-fail", "code": "DontKeepActivitiesEnabled"},
               {"kind": "rewarded", "fault": "show-fail", "code": "FullscreenAdNotReady"}]})");
  Ready();
  eng::Time::SetTimeScale(1.0f);
  const uint64_t interstitialLoads = network().stats(AdKind::Interstitial).requests;
  const uint64_t rewardedLoads = network().stats(AdKind::Rewarded).requests;
  ads->ShowInterstitialDirectly();
  bool ran = false;
  ads->ShowRewardAds(RewardType::Upgrade, [&] { ran = true; });
  Step(3);
  EXPECT_EQ(log.Count("播放插页广告失败DontKeepActivitiesEnabled"), 1);
  EXPECT_EQ(network().stats(AdKind::Interstitial).requests, interstitialLoads + 1);
  EXPECT_EQ(network().stats(AdKind::Rewarded).requests, rewardedLoads + 1);
  const std::vector<std::string> events = AdEvents();
  EXPECT_EQ(Count(events, "failedshow interstitial Interstitial"), 1u);
  EXPECT_EQ(Count(events, "failedshow rewardedvideo Upgrade"), 1u);
  EXPECT_EQ(eng::Time::timeScale(), 1.0f);
  EXPECT_FALSE(eng::Audio::paused());
  Step(60);
  EXPECT_FALSE(ran);
  EXPECT_EQ(BaseAdsManager::rewardType, RewardType::Upgrade);  // still pending, as nothing was granted
}

// A reward request while the forced countdown shows: the overlay goes at once and the period
// starts again from 0, so the countdown comes back only FORCE_ADS - 5 s later.
TEST_F(AdsTest, ARewardRequestDuringTheForcedCountdownHidesItAndRestartsThePeriod) {
  Install();
  Ready();
  BaseAdsManager::FORCE_ADS = 20.0f;
  eng::GameObject* overlay = &eng::Engine::Get().Find("CountDown")->transform().GetChild(0)->gameObject();
  ads->ShowForceInterstitial();
  ASSERT_TRUE(StepUntil([&] { return overlay->activeSelf(); }, 400, 0.25f));
  const uint64_t shows = network().stats(AdKind::Interstitial).shows;
  log.Clear();
  ads->ShowRewardAds(RewardType::Upgrade, [] {});
  EXPECT_FALSE(overlay->activeSelf());
  EXPECT_EQ(log.Count("Force Start"), 1);
  EXPECT_TRUE(ads->forcedPeriodCounting());
  // Let the rewarded ad play out; then the new period's countdown, 15 s of game time in.
  StepUntil([&] { return !network().CurrentAd(); });
  const float start = eng::Time::time();
  ASSERT_TRUE(StepUntil([&] { return overlay->activeSelf(); }, 4000, 0.05f));
  EXPECT_NEAR(eng::Time::time() - start, 15.0f, 0.3f);
  EXPECT_EQ(network().stats(AdKind::Interstitial).shows, shows);  // the first period showed none
}

// The settings asset's switches: noRewardAd leaves rewarded ads out of the start-up, the others
// as usual; topBanner puts the banner at the top centre.
TEST_F(AdsTest, TheAssetsNoRewardAdAndTopBannerSwitches) {
  namespace fs = std::filesystem;
  const fs::path assets = fs::path(engine.config().dataDir) / "switch-assets";
  fs::create_directories(assets / "resources" / "Tarn");
  std::ofstream(assets / "resources" / "Tarn" / "AdsSetting.json")
      << R"({"bannerId": "b", "interstitialId": "i", "rewardId": "r", "appOpenId": "o",
             "noRewardAd": true, "topBanner": true})";
  const std::string previous = eng::Resources::AssetsDir();
  eng::Resources::SetAssetsDir(assets.string());
  TarnAdsBase::Forget();
  Install();
  Ready();
  eng::Resources::SetAssetsDir(previous);
  TarnAdsBase::Forget();
  EXPECT_EQ(network().stats(AdKind::Rewarded).requests, 0u);
  EXPECT_EQ(network().events(AdKind::Rewarded).loaded.size(), 0u);
  EXPECT_FALSE(ads->RewardedAdsIsReady());
  for (AdKind k : {AdKind::Interstitial, AdKind::Banner, AdKind::AppOpen})
    EXPECT_GE(network().stats(k).requests, 1u) << sdk::AdKindName(k);
  EXPECT_TRUE(network().banner().created);
  EXPECT_EQ(network().banner().position, sdk::BannerPosition::TopCenter);
  // A reward request still restarts nothing it should not, and shows nothing.
  bool ran = false;
  ads->ShowRewardAds(RewardType::Upgrade, [&] { ran = true; });
  Step(30);
  EXPECT_FALSE(ran);
  EXPECT_EQ(network().stats(AdKind::Rewarded).shows, 0u);
}

// The boot scene's values are the manager's: an ad unit id set there wins over the settings
// asset, an empty one takes the asset's, and the object carries the name given.
TEST_F(AdsTest, TheBootScenesValuesWinOverTheAssetAndEmptyOnesTakeIt) {
  std::string error;
  AdsLayer::Options options{*sdk::ReadAdProfile(adstest::kQuickProfile, &error), 7, {}};
  options.manager.name = "BootAds";
  options.manager.sdkKey = STACKYARD_FAKE_ADS_SDK_KEY;
  options.manager.rewardedId = "boot-rewarded";
  options.manager.bannerId = "boot-banner";
  ads = AdsLayer::Install(options);
  const AdsInfoSetting* setting = TarnAdsBase::Setting();
  ASSERT_NE(setting, nullptr);
  EXPECT_EQ(ads->gameObject().name(), "BootAds");
  EXPECT_EQ(ads->rewardedAppId, "boot-rewarded");
  EXPECT_EQ(ads->bannerAppid, "boot-banner");
  EXPECT_EQ(ads->interstitialAdsAppId, setting->interstitialId);
  EXPECT_EQ(ads->openScreenAppId, setting->appOpenId);
  Ready();
  EXPECT_TRUE(network().IsReady(AdKind::Rewarded, "boot-rewarded"));
  EXPECT_EQ(network().banner().unit, "boot-banner");
}

// The AD button's look follows the network every frame: loading while no rewarded ad is there,
// ready again once the next has loaded; presses still follow the two-second polls.
TEST_F(AdsTest, TheAdButtonLooksLoadingWhileNoRewardedAdIsReady) {
  Install(R"({"initLatency": 0, "rewarded": {"loadLatency": 3, "adLength": 1}})");
  eng::GameObject* go = eng::GameObject::Create("AdsUp");
  auto* button = go->AddComponent<eng::Button>();
  eng::GameObject* labelObject = eng::GameObject::Create("Label");
  labelObject->transform().SetParent(&go->transform(), false);
  auto* label = labelObject->AddComponent<eng::Text>();
  label->text = "AD";
  auto* check = go->AddComponent<RewardedAdsButtonSelfCheck>();
  check->_adLabel = label;
  Step();
  EXPECT_EQ(label->text, RewardedAdsButtonSelfCheck::kLoadingText);  // nothing loaded yet
  EXPECT_FALSE(button->interactable);
  ASSERT_TRUE(StepUntil([&] { return network().IsReady(AdKind::Rewarded, ads->rewardedAppId); }));
  Step();
  EXPECT_EQ(label->text, "AD");
  StepUntil([&] { return button->interactable; });
  ads->ShowRewardAds(RewardType::Upgrade, [] {});
  Step();
  EXPECT_EQ(label->text, RewardedAdsButtonSelfCheck::kLoadingText);  // at once, between two polls
  EXPECT_TRUE(button->interactable);
  ASSERT_TRUE(StepUntil([&] { return !network().CurrentAd(); }));
  ASSERT_TRUE(StepUntil([&] { return label->text == "AD"; }, 400));
}

}  // namespace
