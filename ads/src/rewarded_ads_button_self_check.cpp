/*
 * Polls the ads manager for a rewarded ad, enables the button by the answer and swaps its label
 * between a loading text and its own. Update repeats the poll whenever the time threshold has
 * passed, while the label follows on each frame that has a button.
 */
#include "ads/rewarded_ads_button_self_check.h"

#include "ads/base_ads_manager.h"
#include "ads/max_ads_manager.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"

void RewardedAdsButtonSelfCheck::CheckRewardedAds() {
  eng::Button* button = _adButton.get();
  if (button == nullptr) return;
  BaseAdsManager* ads = BaseAdsManager::INSTANCE.get();
  lastPoll_ = ads != nullptr && ads->RewardedAdsIsReady();
  button->interactable = lastPoll_;
}

void RewardedAdsButtonSelfCheck::ShowLoading(bool loading) {
  eng::Text* label = _adLabel.get();
  if (label == nullptr || loading == showsLoading_) return;
  showsLoading_ = loading;
  label->text = loading ? kLoadingText : readyText_;
}

void RewardedAdsButtonSelfCheck::Start() {
  if (!_adButton) _adButton = GetComponent<eng::Button>();
  // Must be read before ShowLoading first replaces the label, as this is the text put back when an
  // ad is ready.
  if (eng::Text* label = _adLabel.get()) readyText_ = label->text;
  CheckRewardedAds();
  ShowLoading(!lastPoll_);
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
  // The mediation manager answers without its poll's log line; another manager, by its last poll.
  auto* max = dynamic_cast<MAXAdsManager*>(BaseAdsManager::INSTANCE.get());
  ShowLoading(!(max ? max->RewardedAdLoaded() : lastPoll_));
}
