// The ads base: one registered manager, the reward request, placements and the time scale a
// covering ad restores.
#include <gtest/gtest.h>

#include "../framework/framework_fixture.h"
#include "ads/base_ads_manager.h"
#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/time.h"

namespace {

using RewardType = BaseAdsManager::RewardType;

// A manager that counts its start-ups and grants the latest request when told to.
class TestAds : public BaseAdsManager {
 public:
  int started = 0;
  int shows = 0;
  void InitSDK() override { ++started; }
  // Runs whatever callback the base currently holds, standing in for the moment an ad network
  // grants the reward.
  void Grant() { RewardCallback()(); }

 protected:
  void PlayerRewardAds() override { ++shows; }
};

class BaseAdsManagerTest : public fwtest::EngineTest {
 protected:
  // rewardType and INTER_ADS are static, so a value set by one test would still be there in the
  // next; both are put back before any manager exists.
  BaseAdsManagerTest() {
    UseScenes();
    BaseAdsManager::rewardType = RewardType::Null;
    BaseAdsManager::INTER_ADS = 30.0f;
  }
  template <class T = TestAds>
  T* Create(const char* name = "AdsManager") {
    return eng::GameObject::Create(name)->AddComponent<T>();
  }
};

TEST_F(BaseAdsManagerTest, TheFirstManagerRegistersStartsOnceAndOutlivesSceneLoads) {
  TestAds* first = Create();
  EXPECT_EQ(BaseAdsManager::INSTANCE.get(), first);
  EXPECT_EQ(first->started, 1);
  EXPECT_EQ(eng::Time::targetFrameRate(), 60);
  EXPECT_EQ(log.Count("Base Ads Manager Init Success!"), 1);

  // A second manager, as a later scene would bring one: it removes itself untouched.
  BaseAdsManager::INTER_ADS = 12.0f;
  engine.LoadNow(1);
  // The duplicate is checked in two stages: inactive as soon as it is created, with InitSDK not
  // called, and gone from the scene after one more frame.
  TestAds* second = Create("AdsManager2");
  EXPECT_FALSE(second->gameObject().activeSelf());
  EXPECT_EQ(second->started, 0);
  Step();
  EXPECT_EQ(CountObjectsNamed("AdsManager2"), 0);
  EXPECT_EQ(CountObjectsNamed("AdsManager"), 1);
  EXPECT_EQ(BaseAdsManager::INSTANCE.get(), first);
  // Still 12, not a default: the rejected manager must not write the shared settings again on its
  // way out.
  EXPECT_EQ(BaseAdsManager::INTER_ADS, 12.0f);
  EXPECT_EQ(first->started, 1);
  EXPECT_EQ(log.Count("Base Ads Manager Init Success!"), 1);
}

TEST_F(BaseAdsManagerTest, OnlyTheLatestRewardRequestCanRun) {
  TestAds* ads = Create();
  std::string ran;
  ads->ShowRewardAds(RewardType::Upgrade, [&] { ran += "A"; });
  ads->ShowRewardAds(RewardType::Test, [&] { ran += "B"; });
  // Both requests reach PlayerRewardAds, but the second replaces the stored callback and type. One
  // grant therefore runs B alone, and A is dropped without ever running.
  EXPECT_EQ(ads->shows, 2);
  EXPECT_EQ(BaseAdsManager::rewardType, RewardType::Test);
  ads->Grant();
  EXPECT_EQ(ran, "B");
}

TEST_F(BaseAdsManagerTest, TheBaseAloneIsNeverReadyAndOnlyRecordsTheRequest) {
  auto* ads = Create<BaseAdsManager>();
  bool ran = false;
  EXPECT_FALSE(ads->RewardedAdsIsReady());
  // The base has no ad to show, so the type is stored and the callback stays unrun. The three
  // frames that follow would expose a callback that was merely deferred.
  ads->ShowRewardAds(RewardType::Upgrade, [&] { ran = true; });
  Step(3);
  EXPECT_FALSE(ran);
  EXPECT_EQ(BaseAdsManager::rewardType, RewardType::Upgrade);
  EXPECT_EQ(ads->ReturnADStartLvl(), BaseAdsManager::START_ADS_LV);
}

TEST(BaseAdsManagerPlacement, EveryReasonHasItsPlacementText) {
  // The last row casts 42, which is no member: its placement is empty and its name is the number's
  // digits. Null has an empty placement too, but keeps its name.
  const struct {
    RewardType type;
    const char* placement;
    const char* name;
  } cases[] = {
      {RewardType::Null, "", "Null"},
      {RewardType::GetMoney, "Get_Money", "GetMoney"},
      {RewardType::DoubleMoney, "Double_Money", "DoubleMoney"},
      {RewardType::Upgrade, "Upgrade", "Upgrade"},
      {RewardType::GetSkin, "Get_Skin", "GetSkin"},
      {RewardType::Revive, "Revive", "Revive"},
      {RewardType::SkinProgress, "SkinProgress", "SkinProgress"},  // no underscore
      {RewardType::Test, "Test", "Test"},
      {static_cast<RewardType>(42), "", "42"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BaseAdsManager::PlacementOf(c.type), c.placement) << c.name;
    EXPECT_EQ(BaseAdsManager::NameOf(c.type), c.name);
  }
}

TEST_F(BaseAdsManagerTest, ClosingAnAdRestoresTheFirstFramesTimeScaleNotOne) {
  // Three different scales tell the possible sources apart: 0.5 is in force at the first frame,
  // 2.0 is set later, and 1 would be a fixed default. Only 0.5 may come back.
  eng::Time::SetTimeScale(0.5f);
  TestAds* ads = Create();
  Step();  // first frame: the time scale to come back to
  eng::Time::SetTimeScale(2.0f);

  ads->StopTime();
  EXPECT_EQ(eng::Time::timeScale(), 0.0f);
  EXPECT_TRUE(eng::Audio::paused());
  ads->OnApplicationPauseOnAds(false);
  EXPECT_EQ(eng::Time::timeScale(), 0.5f);
  EXPECT_FALSE(eng::Audio::paused());

  // The calls are paired crosswise: StopTime was undone by OnApplicationPauseOnAds(false), and
  // here OnApplicationPauseOnAds(true) is undone by ResetTime. Either way of stopping must work
  // with either way of resuming, for both the time scale and the audio.
  ads->OnApplicationPauseOnAds(true);
  EXPECT_EQ(eng::Time::timeScale(), 0.0f);
  EXPECT_TRUE(eng::Audio::paused());
  ads->ResetTime();
  EXPECT_EQ(eng::Time::timeScale(), 0.5f);
  EXPECT_FALSE(eng::Audio::paused());
}

}  // namespace
