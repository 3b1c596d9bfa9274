#include "ads/base_ads_manager.h"

#include <utility>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"

std::string BaseAdsManager::GaSdkName() const { return "admob"; }

void BaseAdsManager::Awake() {
  if (BaseAdsManager* active = INSTANCE.get()) {
    if (active != this) {
      gameObject().SetActive(false);
      eng::Object::Destroy(&gameObject());
    }
    return;
  }
  INSTANCE = this;
  eng::Time::SetTargetFrameRate(60);
  InitSDK();
  eng::Engine::Get().DontDestroyOnLoad(&gameObject());
  eng::Log::Info("Base Ads Manager Init Success!");
}

void BaseAdsManager::Start() { originTimeScale_ = eng::Time::timeScale(); }

void BaseAdsManager::ShowRewardAds(RewardType rType, Callback p) {
  rewardType = rType;
  {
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
