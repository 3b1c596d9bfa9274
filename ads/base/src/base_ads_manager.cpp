/*
 * Registers the one active ads manager and runs its start-up: settings asset first, then analytics
 * and the remote tuning texts, then the derived class's SDK set-up. Remote texts pass through the
 * range-checked parsers into the shared tuning values, at start-up and again on each remote
 * update. A reward request is stored here as a reason and a callback before the derived show step
 * runs. The time-scale methods freeze the game and its audio under an ad, then restore the scale
 * read at the first frame.
 */
#include "ads/base_ads_manager.h"

#include <climits>
#include <cmath>
#include <optional>
#include <utility>

#include "ads/remote_number.h"
#include "ads/tarn_ads_base.h"
#include "sdk/game_analytics.h"

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/services.h"
#include "engine/time.h"

std::string BaseAdsManager::GaSdkName() const { return "admob"; }

void BaseAdsManager::Awake() {
  // A repeated call on the registered manager also returns here, without destroying it or
  // subscribing to the remote update twice.
  if (BaseAdsManager* active = INSTANCE.get()) {
    if (active != this) {
      gameObject().SetActive(false);
      eng::Object::Destroy(&gameObject());
    }
    return;
  }
  INSTANCE = this;
  eng::Time::SetTargetFrameRate(60);
  if (const ::AdsInfoSetting* setting = TarnAdsBase::Setting()) {
    AdsInfoSetting = *setting;
  } else {
    eng::Log::Warning("no ads settings asset (resources \"Tarn/AdsSetting\"): the ads run on the built-in defaults");
    AdsInfoSetting = {};
  }
  // Must precede the remote read below, which uses these values as its default texts.
  INTER_ADS = AdsInfoSetting.interstitialAdsCd;
  FORCE_ADS = AdsInfoSetting.forceAdsCd;
  sdk::GameAnalytics& ga = sdk::GameAnalytics::Instance();
  ga.Initialize(eng::Engine::Get().services().dataDir());
  ga.onRemoteConfigsUpdated += &BaseAdsManager::MyOnRemoteConfigsUpdateFunction;
  // Applies the values once now, so that InitSDK starts with tuned numbers without waiting for an
  // update event.
  MyOnRemoteConfigsUpdateFunction();
  InitSDK();
  eng::Engine::Get().DontDestroyOnLoad(&gameObject());
  eng::Log::Info("Base Ads Manager Init Success!");
}

namespace {

// The current value cut toward zero, as the default text of a remote read.
std::string WholeSeconds(float v) {
  // The negated test also catches NaN, which fails every comparison; converting such a value to
  // int32_t would be undefined. 45.9 gives "45".
  if (!(std::fabs(v) < 2147483647.0f)) return "0";
  return std::to_string(static_cast<int32_t>(std::trunc(v)));
}

// Seconds as the settings asset allows them; a level from 0.
constexpr float kMaxRemoteSeconds = static_cast<float>(AdsInfoSetting::kMaxSeconds);

void Warn(std::string_view key, const std::string& text, RemoteNumber result, int64_t max, const auto& kept) {
  if (result == RemoteNumber::NotANumber)
    eng::Log::Warning("remote value \"{}\" for {} is not a number of its kind: kept {}", text, key, kept);
  else
    eng::Log::Warning("remote value \"{}\" for {} is out of range 0..{}: kept {}", text, key, max, kept);
}

// Parses into a local, so a rejected text leaves the old value in place for the warning to print.
void ApplySeconds(std::string_view key, const std::string& text, float& out) {
  float v = 0;
  const RemoteNumber result = ParseRemoteFloat(text, 0.0f, kMaxRemoteSeconds, v);
  if (result == RemoteNumber::Ok)
    out = v;
  else
    Warn(key, text, result, static_cast<int64_t>(kMaxRemoteSeconds), out);
}

// An integer text, stored as it is or as float seconds.
template <class T>
void ApplyInteger(std::string_view key, const std::string& text, int32_t max, T& out) {
  // Whole numbers only: "20.5" stops the parse at the point and counts as not a number, even where
  // the target is a float.
  int32_t v = 0;
  const RemoteNumber result = ParseRemoteInt(text, 0, max, v);
  if (result == RemoteNumber::Ok)
    out = static_cast<T>(v);
  else
    Warn(key, text, result, max, out);
}

}  // namespace

void BaseAdsManager::MyOnRemoteConfigsUpdateFunction() {
  const sdk::GameAnalytics& ga = sdk::GameAnalytics::Instance();
  // With no remote value the current one comes back as whole seconds, so 45.5 from the asset
  // becomes 45.
  const std::string inter = ga.GetRemoteConfigsValueAsString("INTER_ADS", WholeSeconds(INTER_ADS));
  ApplySeconds("INTER_ADS", inter, INTER_ADS);
  // The default is fixed text, so an update without this key sets the level back to 3; AFK_ADS
  // likewise returns to 20.
  const std::string start = ga.GetRemoteConfigsValueAsString("START_ADS_LV", "3");
  ApplyInteger("START_ADS_LV", start, INT32_MAX, START_ADS_LV);
  const std::string afk = ga.GetRemoteConfigsValueAsString("AFK_ADS", "20");
  ApplyInteger("AFK_ADS", afk, static_cast<int32_t>(kMaxRemoteSeconds), AFK_ADS);
  const std::string force = ga.GetRemoteConfigsValueAsString("FORCE_ADS", WholeSeconds(FORCE_ADS));
  ApplyInteger("FORCE_ADS", force, static_cast<int32_t>(kMaxRemoteSeconds), FORCE_ADS);
  eng::Log::Info("{}_{}", INTER_ADS, START_ADS_LV);
  eng::Log::Info("{}_{}", AFK_ADS, FORCE_ADS);
}

void BaseAdsManager::Start() { originTimeScale_ = eng::Time::timeScale(); }

void BaseAdsManager::ShowRewardAds(RewardType rType, Callback p) {
  rewardType = rType;
  {
    // The lock ends before the show step, since RewardCallback takes the same non-recursive mutex
    // and would deadlock inside it.
    std::lock_guard<std::mutex> guard(rewardCallbackLock_);
    rewardCallback_ = std::move(p);
  }
  PlayerRewardAds();
}

BaseAdsManager::Callback BaseAdsManager::RewardCallback() const {
  std::lock_guard<std::mutex> guard(rewardCallbackLock_);
  return rewardCallback_;
}

void BaseAdsManager::StopTime() {
  eng::Time::SetTimeScale(0.0f);
  eng::Audio::SetPaused(true);
}

// Calls are not counted: one reset undoes any number of stops.
void BaseAdsManager::ResetTime() {
  eng::Time::SetTimeScale(originTimeScale_);
  eng::Audio::SetPaused(false);
}

void BaseAdsManager::OnApplicationPauseOnAds(bool isPaused) {
  eng::Time::SetTimeScale(isPaused ? 0.0f : originTimeScale_);
  eng::Audio::SetPaused(isPaused);
}

std::string_view BaseAdsManager::PlacementOf(RewardType type) {
  switch (type) {
    case RewardType::GetMoney: return "Get_Money";
    case RewardType::DoubleMoney: return "Double_Money";
    case RewardType::Upgrade: return "Upgrade";
    case RewardType::GetSkin: return "Get_Skin";
    case RewardType::Revive: return "Revive";
    case RewardType::SkinProgress: return "SkinProgress";
    case RewardType::Test: return "Test";
    // Null leaves the switch to share the empty result with values outside the enum.
    case RewardType::Null: break;
  }
  return "";
}

std::string BaseAdsManager::NameOf(RewardType type) {
  switch (type) {
    case RewardType::Null: return "Null";
    case RewardType::GetMoney: return "GetMoney";
    case RewardType::DoubleMoney: return "DoubleMoney";
    case RewardType::Upgrade: return "Upgrade";
    case RewardType::GetSkin: return "GetSkin";
    case RewardType::Revive: return "Revive";
    case RewardType::SkinProgress: return "SkinProgress";
    case RewardType::Test: return "Test";
  }
  // An out-of-range value is written as its number, as an enum's name lookup does.
  return std::to_string(static_cast<int32_t>(type));
}

std::string BaseAdsManager::GetGAPlacementByRewardType() const { return std::string(PlacementOf(rewardType)); }
