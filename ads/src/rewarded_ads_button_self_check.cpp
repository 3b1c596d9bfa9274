/*
 * Keeps a button clickable only while a rewarded ad is ready, checking at start and again whenever
 * the accumulated frame time passes the threshold.
 */
#include "ads/rewarded_ads_button_self_check.h"

#include "ads/base_ads_manager.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"

void RewardedAdsButtonSelfCheck::CheckRewardedAds() {
  eng::Button* button = _adButton.get();
  if (button == nullptr) return;
  BaseAdsManager* ads = BaseAdsManager::INSTANCE.get();
  // Without an ads manager the button is disabled, just as when no ad is ready.
  button->interactable = ads != nullptr && ads->RewardedAdsIsReady();
}

void RewardedAdsButtonSelfCheck::Start() {
  // A button assigned beforehand is kept.
  if (!_adButton) _adButton = GetComponent<eng::Button>();
  CheckRewardedAds();
}

void RewardedAdsButtonSelfCheck::Update() {
  if (!_adButton) {
    eng::Log::Warning("_adButton not detected.");
    return;
  }
  _adButtonInteractCheckTime += eng::Time::deltaTime();
  if (_adButtonInteractCheckTime > _adButtonInteractCheckTimeThreshold) {
    _adButtonInteractCheckTime = 0;
    CheckRewardedAds();
  }
}
