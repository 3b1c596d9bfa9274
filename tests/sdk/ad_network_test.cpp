// The ad network stand-in: profiles, loads with latency and fill, scripted faults, the reward
// on the worker thread, and the same events for the same seed.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "sdk/ad_network.h"

namespace {

using sdk::AdKind;
using sdk::AdNetwork;

// Drives an ad network by hand and compares the events it raises, as text lines, with exact lists.
// A test resets the network with a JSON profile and a seed, attaches a Recorder, then calls Load,
// Show and Tick. Time passes in the network through Tick, so Advance stands in for the game's
// frames. Attaching the Recorder later leaves earlier events out of the list. The 86-character key
// here is one that InitializeSdk accepts.
const std::string kKey(86, 'k');


// Records every event of every kind as "kind:event:unit" lines.
struct Recorder {
  // In order of arrival across the four kinds, so a test can check the order as well as the
  // content.
  std::vector<std::string> lines;
  // One id per reward event, taken inside the handler, so a test can tell which thread made the
  // call.
  std::vector<std::thread::id> rewardThreads;
  // The handlers hold this object's address and are not removed again, so a Recorder must stay
  // where it is for as long as the network raises events.
  explicit Recorder(AdNetwork& n) {
    for (AdKind k : {AdKind::Interstitial, AdKind::Rewarded, AdKind::Banner, AdKind::AppOpen}) {
      const std::string kind(sdk::AdKindName(k));
      sdk::KindEvents& e = n.events(k);
      // Builds the handler for the events that carry a unit and an AdInfo. The kind is captured by
      // value because the loop's string is gone by the time an event comes. For example,
      // on("loaded") for an interstitial unit "i" records "interstitial:loaded:i".
      auto on = [this, kind](const char* what) {
        return [this, kind, what](const std::string& unit, const sdk::AdInfo&) { lines.push_back(kind + ":" + what + ":" + unit); };
      };
      e.loaded += on("loaded");
      e.displayed += on("displayed");
      e.clicked += on("clicked");
      e.hidden += on("hidden");
      // The failure events have signatures of their own. This one records the message, which a
      // script can set, while displayFailed records the name of the error code.
      e.loadFailed += [this, kind](const std::string& unit, const sdk::AdError& err) {
        lines.push_back(kind + ":loadFailed:" + unit + ":" + err.message);
      };
      e.displayFailed += [this, kind](const std::string& unit, const sdk::AdError& err, const sdk::AdInfo&) {
        lines.push_back(kind + ":displayFailed:" + unit + ":" + std::string(sdk::ErrorCodeName(err.code)));
      };
      e.rewardReceived += [this, kind](const std::string& unit, const sdk::Reward&, const sdk::AdInfo&) {
        lines.push_back(kind + ":reward:" + unit);
        rewardThreads.push_back(std::this_thread::get_id());
      };
    }
  }
};

// A profile that does not read fails the test with the reader's error, and the default profile is
// returned so that the caller has no empty optional to handle.
sdk::AdProfile Profile(const std::string& json) {
  std::string error;
  auto p = sdk::ReadAdProfile(json, &error);
  EXPECT_TRUE(p) << error;
  return p.value_or(sdk::AdProfile{});
}

void Advance(AdNetwork& n, float seconds, float dt = 0.1f) {
  // Summing 0.1f rounds, so the total may end just short of the goal; the small margin prevents an
  // extra step then. One second at 0.1 is ten Ticks. A time that is no multiple of dt runs over by
  // part of a step.
  for (float t = 0; t < seconds - 1e-4f; t += dt) n.Tick(dt);
}

TEST(AdProfile, BadProfilesNameTheKeyAndWhatWasExpected) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"{", "not valid JSON"},
      {"[]", "expected an object"},
      {R"({"initLatency": -1})", "ad profile: /initLatency: expected a number from 0 to 3600, got -1"},
      {R"({"rewarded": {"fillRate": 1.5}})", "/rewarded/fillRate: expected a number from 0 to 1"},
      {R"({"banner": {"adLength": 0}})", "/banner/adLength: expected a number above 0 and at most 3600, got 0"},
      // Past a float's range, or only very long: an ad that never ends would hold the game.
      {R"({"rewarded": {"adLength": 1e30}})", "/rewarded/adLength: expected a number above 0 and at most 3600"},
      {R"({"interstitial": {"loadLatency": 3600.5}})", "/interstitial/loadLatency: expected a number from 0 to 3600"},
      {R"({"initLatency": 1e39})", "/initLatency: expected a number from 0 to 3600"},
      {R"({"banner": {"rewardRate": 1}})", "/banner/rewardRate: unknown key"},
      {R"({"interstital": {}})", "/interstital: unknown key"},
      {R"({"rewarded": 3})", "/rewarded: expected an object, got 3"},
      {R"({"script": [{"kind": "rewarded", "fault": "explode"}]})", "/script/0/fault: expected one of"},
      {R"({"script": [{"kind": "banner", "fault": "reward-twice"}]})", "applies to rewarded ads only"},
      {R"({"script": [{"kind": "rewarded", "fault": "show-fail", "code": "Oops"}]})", "/script/0/code"},
      {R"({"script": [{"kind": "rewarded", "fault": "load-fail", "count": 0}]})", "/script/0/count"},
      {R"({"rewardDelivery": "soon"})", "/rewardDelivery: expected in-step, any-moment, before-close, at-close"},
      {R"({"rewardLateBy": 4000})", "/rewardLateBy: expected a number from 0 to 3600"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(sdk::ReadAdProfile(c.text, &error)) << c.text;
    // A part of the message is enough, so a case can leave out what follows, such as the list of
    // allowed names.
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
  }
  // An hour is the longest wait or ad a profile may ask for.
  const sdk::AdProfile longest =
      Profile(R"({"initLatency": 3600, "rewarded": {"adLength": 3600, "loadLatency": 3600}})");
  // The upper limit itself is accepted, while 3600.5 in the cases above is refused.
  EXPECT_EQ(longest.initLatency, 3600.0f);
  EXPECT_EQ(longest.of(AdKind::Rewarded).adLength, 3600.0f);
}

TEST(AdNetwork, LoadsFillAfterTheirLatencyAndAShowWithNothingLoadedFails) {
  AdNetwork n;
  n.Reset(Profile(R"({"interstitial": {"loadLatency": 0.5, "adLength": 1}})"), 7);
  Recorder r(n);
  // Nothing is loaded yet, so this show must fail, and it must not disturb the load requested
  // next.
  n.Show(AdKind::Interstitial, "i");
  n.Load(AdKind::Interstitial, "i");
  // Only 0.1 of the 0.5 seconds of latency has passed, so the failed show is the one event so far.
  n.Tick(0.1f);
  EXPECT_EQ(r.lines, (std::vector<std::string>{"interstitial:displayFailed:i:FullscreenAdNotReady"}));
  EXPECT_FALSE(n.IsReady(AdKind::Interstitial, "i"));
  // Brings the load to 0.6 seconds, past its latency.
  Advance(n, 0.5f);
  ASSERT_TRUE(n.IsReady(AdKind::Interstitial, "i"));
  EXPECT_EQ(r.lines.back(), "interstitial:loaded:i");

  n.Show(AdKind::Interstitial, "i");
  // Showing uses up the loaded ad at once, before any Tick; another show needs another load.
  EXPECT_FALSE(n.IsReady(AdKind::Interstitial, "i"));
  ASSERT_TRUE(n.CurrentAd());
  n.Show(AdKind::Rewarded, "r");  // nothing else shows while one covers the screen
  Advance(n, 1.0f);
  EXPECT_FALSE(n.CurrentAd());
  EXPECT_EQ(r.lines.back(), "interstitial:hidden:i");
  const sdk::KindStats& s = n.stats(AdKind::Interstitial);
  EXPECT_EQ(s.requests, 1u);
  EXPECT_EQ(s.fills, 1u);
  EXPECT_EQ(s.shows, 1u);
  // The show made before anything was loaded. The refused rewarded show belongs to another kind
  // and is not in these figures.
  EXPECT_EQ(s.failures, 1u);
  // The profile sets no revenue, so this is the default for one interstitial show.
  EXPECT_DOUBLE_EQ(s.revenue, 0.01);
}

TEST(AdNetwork, ScriptedLoadFailuresComeFirstThenLoadsFill) {
  AdNetwork n;
  n.Reset(Profile(R"({"interstitial": {"loadLatency": 0},
      "script": [{"kind": "interstitial", "fault": "load-fail", "count": 3, "message": "boom"}]})"), 1);
  Recorder r(n);
  // Without latency each load is answered by the Tick after it. The first three loads use up the
  // scripted count of 3, and the fourth is the first one left to fill.
  for (int i = 0; i < 4; ++i) {
    n.Load(AdKind::Interstitial, "i");
    n.Tick(0.1f);
  }
  EXPECT_EQ(r.lines, (std::vector<std::string>{"interstitial:loadFailed:i:boom", "interstitial:loadFailed:i:boom",
                                               "interstitial:loadFailed:i:boom", "interstitial:loaded:i"}));
}

// A rewarded ad of length 1 under each reward fault: the events in the order the game sees them.
TEST(AdNetwork, RewardFaultsChangeWhatTheViewerEarnsAndWhen) {
  const struct {
    const char* fault;
    std::vector<std::string> after;  // events after "displayed"
  } cases[] = {
      {nullptr, {"rewarded:reward:r", "rewarded:hidden:r"}},
      {"reward-after-hidden", {"rewarded:hidden:r", "rewarded:reward:r"}},
      {"reward-twice", {"rewarded:reward:r", "rewarded:reward:r", "rewarded:hidden:r"}},
      {"reward-never", {"rewarded:hidden:r"}},
      {"close-before-reward", {"rewarded:hidden:r"}},
      {"stray-events", {"rewarded:hidden:r-stray", "rewarded:reward:r-stray", "rewarded:reward:r", "rewarded:hidden:r"}},
  };
  for (const auto& c : cases) {
    // The outer brace stays open so that a script can be added; Reset below gets the text with the
    // closing brace.
    std::string profile = R"({"rewarded": {"loadLatency": 0, "adLength": 1})";
    if (c.fault) profile += std::string(R"(, "script": [{"kind": "rewarded", "fault": ")") + c.fault + "\"}]";
    AdNetwork n;
    n.Reset(Profile(profile + "}"), 3);
    n.Load(AdKind::Rewarded, "r");
    n.Tick(0.1f);
    // Attached after the load has been answered, so the list starts with "displayed".
    Recorder r(n);
    n.Show(AdKind::Rewarded, "r");
    // The ad lasts 1 second; the extra 0.2 leaves two more steps for a reward that comes after the
    // ad is hidden.
    Advance(n, 1.2f);
    std::vector<std::string> expected = {"rewarded:displayed:r"};
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(r.lines, expected) << (c.fault ? c.fault : "no fault");
    // Faults that earn nothing leave this list empty, and the event list above is then the whole
    // check.
    for (std::thread::id id : r.rewardThreads) {
#ifndef STACKYARD_SINGLE_THREAD
      // Rewards must come from a thread other than the test's. A single-threaded build skips this
      // check and still compares with workerId().
      EXPECT_NE(id, std::this_thread::get_id());
#endif
      EXPECT_EQ(id, n.workerId());
    }
  }
}

TEST(AdNetwork, ClosingARewardedAdEarlyEarnsNothing) {
  AdNetwork n;
  n.Reset(Profile(R"({"rewarded": {"loadLatency": 0, "adLength": 5}})"), 3);
  n.Load(AdKind::Rewarded, "r");
  n.Tick(0.1f);
  Recorder r(n);
  n.Show(AdKind::Rewarded, "r");
  // Two of the ad's five seconds, so the close comes well before the reward is earned.
  Advance(n, 2.0f);
  n.CloseCurrentAd();
  n.Tick(0.1f);
  EXPECT_EQ(r.lines, (std::vector<std::string>{"rewarded:displayed:r", "rewarded:hidden:r"}));
  EXPECT_EQ(n.stats(AdKind::Rewarded).rewards, 0u);
}

TEST(AdNetwork, TheSameSeedGivesTheSameEventsAndInitialisationWaitsItsLatency) {
  // Each call plays the same scenario on a fresh network, so the seed is the only thing that
  // differs between runs.
  auto events = [](uint64_t seed) {
    AdNetwork n;
    n.Reset(Profile(R"({"initLatency": 1, "interstitial": {"fillRate": 0.5, "loadLatency": 0.2, "adLength": 0.5,
                       "clickRate": 0.5}})"), seed);
    Recorder r(n);
    int inits = 0;
    n.initialized += [&](const sdk::SdkConfiguration&) { ++inits; };
    n.SetSdkKey(kKey);
    n.InitializeSdk();
    // The two waits bracket the latency of 1 second: nothing at 0.9, exactly one event by 1.1.
    Advance(n, 0.9f);
    EXPECT_EQ(inits, 0);
    Advance(n, 0.2f);
    EXPECT_EQ(inits, 1);
    for (int i = 0; i < 40; ++i) {
      if (n.IsReady(AdKind::Interstitial, "i")) n.Show(AdKind::Interstitial, "i");
      n.Load(AdKind::Interstitial, "i");
      // Longer than the load latency of 0.2, so a load begun in this round can be answered before
      // the next.
      Advance(n, 0.3f);
    }
    return r.lines;
  };
  const std::vector<std::string> a = events(5);
  EXPECT_EQ(a, events(5));
  EXPECT_NE(a, events(6));
  // Equal lists would say little about the random draws if no load had failed and no ad had been
  // clicked, so both must occur.
  int failed = 0, clicked = 0;
  for (const std::string& l : a) {
    failed += l.find("loadFailed") != std::string::npos;
    clicked += l.find("clicked") != std::string::npos;
  }
  EXPECT_GT(failed, 0);
  EXPECT_GT(clicked, 0);
}

TEST(AdNetwork, InitialiseNeedsAValidKey) {
  // The last key has the accepted length of 86 and is refused for its dash; the one before it is a
  // character short.
  for (const std::string& key : {std::string(), std::string(85, 'k'), std::string(85, 'k') + "-"}) {
    AdNetwork n;
    int inits = 0;
    n.initialized += [&](const sdk::SdkConfiguration&) { ++inits; };
    n.SetSdkKey(key);
    n.InitializeSdk();
    Advance(n, 2.0f, 0.5f);
    EXPECT_EQ(inits, 0) << key;
  }
}

TEST(AdNetwork, InitialiseCanBeScriptedNeverToComplete) {
  AdNetwork n;
  n.Reset(Profile(R"({"initNeverCompletes": true})"), 1);
  int inits = 0;
  n.initialized += [&](const sdk::SdkConfiguration&) { ++inits; };
  n.SetSdkKey(kKey);
  n.InitializeSdk();
  Advance(n, 10.0f, 0.5f);
  EXPECT_EQ(inits, 0);
  EXPECT_FALSE(n.IsInitialized());
}

TEST(AdNetwork, AShownBannerPaysAnImpressionAtOnceAndAtEachRefresh) {
  AdNetwork n;
  n.Reset(Profile(R"({"banner": {"loadLatency": 0, "adLength": 10, "revenue": 0.5}})"), 1);
  double paid = 0;
  n.impressionRevenue += [&](const sdk::AdInfo& info) { paid += info.revenue; };
  n.CreateBanner("b", sdk::BannerPosition::TopCenter);
  n.Tick(0.1f);
  EXPECT_TRUE(n.banner().loaded);
  // Twice the refresh time, so a loaded banner that earned while not shown would be caught.
  Advance(n, 20.0f, 1.0f);
  EXPECT_EQ(paid, 0.0);  // not shown
  n.ShowBanner("b");
  // One impression comes with the show and one at the 10 second refresh; the next would be due at
  // 20. Two at 0.5 make the 1.0 checked below.
  Advance(n, 10.5f, 0.5f);
  EXPECT_EQ(n.stats(AdKind::Banner).shows, 2u);
  EXPECT_DOUBLE_EQ(paid, 1.0);
  n.HideBanner("b");
  // Three refresh times while hidden must add no impression.
  Advance(n, 30.0f, 1.0f);
  EXPECT_EQ(n.stats(AdKind::Banner).shows, 2u);
}

}  // namespace

namespace {

TEST(AdProfile, TheShippedDefaultProfileReads) {
  std::string error;
  auto p = sdk::LoadAdProfile(std::string(STACKYARD_ASSETS_DIR) + "/ads_profile.json", &error);
  // Ends the test here on failure, since the lines below read through the optional.
  ASSERT_TRUE(p) << error;
  // Scripted faults belong in test profiles; the shipped one must not force any.
  EXPECT_TRUE(p->script.empty());
  EXPECT_GT(p->of(sdk::AdKind::Rewarded).fillRate, 0.5f);
}

}  // namespace
