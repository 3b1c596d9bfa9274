#pragma once
// Keeps a reward button enabled only while the ads manager has a rewarded ad ready: asks at the
// first frame, then whenever more than 2 s of game time have passed (never while an ad covers
// the game). Without a button it warns every frame.
#include "engine/button.h"
#include "engine/component.h"
#include "engine/ref.h"

class RewardedAdsButtonSelfCheck : public eng::Component {
 public:
  // Set per scene object, or the button on this object at the first frame.
  eng::Ref<eng::Button> _adButton;

  void CheckRewardedAds();
  void Start() override;
  void Update() override;

 private:
  float _adButtonInteractCheckTime = 0;
  static constexpr float _adButtonInteractCheckTimeThreshold = 2.0f;
};
