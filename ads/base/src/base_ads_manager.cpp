/*
 * Registers the one manager, seeds the tuning values and runs the parts of a reward request and of
 * a covering ad that do not depend on the network. Awake goes from the settings asset to the
 * remote values and only then to InitSDK, so a derived manager starts its SDK with the tuning
 * already applied. ShowRewardAds stores the request and passes control to the derived
 * PlayerRewardAds; the reward handler reads the request back through rewardType and
 * RewardCallback.
 */
#include "ads/base_ads_manager.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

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
  if (BaseAdsManager* active = INSTANCE.get()) {
    // A repeated call on the registered manager itself changes nothing: it skips the destruction
    // and returns before the start-up below.
    if (active != this) {
      gameObject().SetActive(false);
      eng::Object::Destroy(&gameObject());
    }
    return;
  }
  // Registered before InitSDK, so code that runs during the SDK start-up already finds this
  // manager through INSTANCE.
  INSTANCE = this;
  eng::Time::SetTargetFrameRate(60);
  if (const ::AdsInfoSetting* setting = TarnAdsBase::Setting()) {
    AdsInfoSetting = *setting;
  } else {
    eng::Log::Warning("no ads settings asset (resources \"Tarn/AdsSetting\"): the ads run on the built-in defaults");
    AdsInfoSetting = {};
  }
  // The settings go in before the remote read, which offers the current INTER_ADS and FORCE_ADS as
  // its default texts.
  INTER_ADS = AdsInfoSetting.interstitialAdsCd;
  FORCE_ADS = AdsInfoSetting.forceAdsCd;
  sdk::GameAnalytics& ga = sdk::GameAnalytics::Instance();
  ga.Initialize(eng::Engine::Get().services().dataDir());
  ga.onRemoteConfigsUpdated += &BaseAdsManager::MyOnRemoteConfigsUpdateFunction;
  // Applied once by hand as well, so InitSDK does not depend on an update event having come first.
  MyOnRemoteConfigsUpdateFunction();
  InitSDK();
  eng::Engine::Get().DontDestroyOnLoad(&gameObject());
  eng::Log::Info("Base Ads Manager Init Success!");
}

namespace {

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Invariant-culture numbers: a '.' decimal point, an optional sign, nothing else around them.
std::optional<float> ParseFloat(std::string_view text) {
  std::string_view s = Trimmed(text);
  // std::from_chars takes a leading '-' but not a '+', so the plus is dropped here.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  float v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  // The whole trimmed text must be used up: " 30 " gives 30, while "30s" stops at the s and gives
  // nullopt. The isfinite test is needed because from_chars also reads "inf" and "nan".
  if (ec != std::errc() || end != s.data() + s.size() || s.empty() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<int32_t> ParseInt(std::string_view text) {
  std::string_view s = Trimmed(text);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int32_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // "2.5" stops at the point and is refused; a number beyond int32_t sets ec and is refused too.
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

// The current value cut toward zero, as the default text of a remote read.
std::string WholeSeconds(float v) {
  // Written as a negated comparison so that NaN also ends here. Casting NaN or a value beyond
  // int32_t would be undefined behaviour. 45.9 passes and gives "45".
  if (!(std::fabs(v) < 2147483647.0f)) return "0";
  return std::to_string(static_cast<int32_t>(std::trunc(v)));
}

// The text serves the warning only; the value comes from parsed, and out keeps its old value when
// that is empty.
template <class T>
void Apply(std::string_view key, const std::string& text, std::optional<T> parsed, T& out) {
  if (parsed)
    out = *parsed;
  else
    eng::Log::Warning("remote value \"{}\" for {} is not a number of its kind: kept {}", text, key, out);
}

}  // namespace

void BaseAdsManager::MyOnRemoteConfigsUpdateFunction() {
  const sdk::GameAnalytics& ga = sdk::GameAnalytics::Instance();
  const std::string inter = ga.GetRemoteConfigsValueAsString("INTER_ADS", WholeSeconds(INTER_ADS));
  Apply("INTER_ADS", inter, ParseFloat(inter), INTER_ADS);
  // START_ADS_LV and AFK_ADS offer fixed default texts, whereas the other two keys offer their
  // current values.
  const std::string start = ga.GetRemoteConfigsValueAsString("START_ADS_LV", "3");
  Apply("START_ADS_LV", start, ParseInt(start), START_ADS_LV);
  const std::string afk = ga.GetRemoteConfigsValueAsString("AFK_ADS", "20");
  std::optional<int32_t> afkSeconds = ParseInt(afk);
  // AFK_ADS and FORCE_ADS are floats but are read as whole numbers: "20.5" is refused for them and
  // accepted for INTER_ADS.
  Apply("AFK_ADS", afk, afkSeconds ? std::optional<float>(static_cast<float>(*afkSeconds)) : std::nullopt, AFK_ADS);
  const std::string force = ga.GetRemoteConfigsValueAsString("FORCE_ADS", WholeSeconds(FORCE_ADS));
  std::optional<int32_t> forceSeconds = ParseInt(force);
  Apply("FORCE_ADS", force, forceSeconds ? std::optional<float>(static_cast<float>(*forceSeconds)) : std::nullopt,
        FORCE_ADS);
  eng::Log::Info("{}_{}", INTER_ADS, START_ADS_LV);
  eng::Log::Info("{}_{}", AFK_ADS, FORCE_ADS);
}

// Until this runs, originTimeScale_ is 1, and that is what ResetTime would restore.
void BaseAdsManager::Start() { originTimeScale_ = eng::Time::timeScale(); }

void BaseAdsManager::ShowRewardAds(RewardType rType, Callback p) {
  rewardType = rType;
  {
    // The lock covers only the store. Holding it during PlayerRewardAds would deadlock if that
    // called RewardCallback on this thread, as the mutex is not recursive.
    std::lock_guard<std::mutex> guard(rewardCallbackLock_);
    rewardCallback_ = std::move(p);
  }
  // Comes last, since the reward handler may read the type and the callback as soon as the ad is
  // running.
  PlayerRewardAds();
}

BaseAdsManager::Callback BaseAdsManager::RewardCallback() const {
  std::lock_guard<std::mutex> guard(rewardCallbackLock_);
  // The returned copy is made before the guard releases the lock.
  return rewardCallback_;
}

void BaseAdsManager::StopTime() {
  eng::Time::SetTimeScale(0.0f);
  eng::Audio::SetPaused(true);
}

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
    case RewardType::Null: break;
  }
  // Null and values outside the enum both end here.
  return "";
}

// Differs from PlacementOf in spelling, GetMoney against "Get_Money", so the two are not
// interchangeable.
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
