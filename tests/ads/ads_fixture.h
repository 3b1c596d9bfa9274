#pragma once
// The ads layer in a fresh engine: scenes A, B, C, the network on a profile of the test's
// choosing, the layer installed as the front-ends install it, frames stepped by hand.
#include <gtest/gtest.h>

#include <string>

#include "../framework/framework_fixture.h"
#include "ads/ads_layer.h"
#include "ads/max_ads_manager.h"
#include "ads/tarn_ads_base.h"
#include "engine/time.h"
#include "sdk/ad_network.h"
#include "sdk/game_analytics.h"

namespace adstest {

// Loads at once, fills, ads last 2 s; the SDK is ready after 0.1 s.
inline constexpr const char* kQuickProfile = R"({"initLatency": 0.1,
  "interstitial": {"loadLatency": 0, "adLength": 2}, "rewarded": {"loadLatency": 0, "adLength": 2},
  "banner": {"loadLatency": 0}, "appOpen": {"loadLatency": 0, "adLength": 2}})";

class AdsTest : public fwtest::EngineTest {
 protected:
  AdsTest() {
    UseScenes();
    TarnAdsBase::Forget();
    BaseAdsManager::rewardType = BaseAdsManager::RewardType::Null;
  }
  ~AdsTest() override {
    sdk::AdNetwork::Instance().Reset({}, 1);
    sdk::GameAnalytics::Instance().Reset();
  }

  // Installs the layer on a profile (the quick one unless given) plus script steps.
  MAXAdsManager* Install(const std::string& profile = kQuickProfile) {
    std::string error;
    auto p = sdk::ReadAdProfile(profile, &error);
    EXPECT_TRUE(p) << error;
    AdsLayer::Options options{p.value_or(sdk::AdProfile{}), 7, {}};
    options.manager.sdkKey = STACKYARD_FAKE_ADS_SDK_KEY;
    ads = AdsLayer::Install(options);
    return ads;
  }
  // Steps until the SDK has reported back, the first loads came in and the start's app-open
  // ad (if one showed) has closed.
  void Ready() {
    Step(12, 0.02f);
    StepUntil([&] { return !ads->appOpenWindowOpen() && !network().CurrentAd(); });
    Step(2, 0.02f);
  }
  sdk::AdNetwork& network() { return sdk::AdNetwork::Instance(); }
  // Steps frames of dt until the predicate holds (at most `frames`); true if it did.
  template <class F>
  bool StepUntil(F done, int frames = 2000, float dt = 1.0f / 60) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      Step(1, dt);
    }
    return done();
  }

  MAXAdsManager* ads = nullptr;
};

}  // namespace adstest
