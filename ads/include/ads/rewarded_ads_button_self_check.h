#pragma once
// Keeps a reward button enabled only while the ads manager has a rewarded ad ready: asks at the
// first frame, then whenever more than 2 s of game time have passed (never while an ad covers
// the game). Without a button it warns every frame.
//
// Between two polls the button's label shows whether an ad is there at all: while none is
// loaded it reads kLoadingText (checked every frame without asking the manager's logging poll),
// so a button that still takes presses does not look ready. Presses follow the polls alone.
#include <string>

#include "engine/button.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/text.h"

class RewardedAdsButtonSelfCheck : public eng::Component {
 public:
  static constexpr const char* kLoadingText = "AD ...";

  // Set per scene object, or the button on this object at the first frame.
  eng::Ref<eng::Button> _adButton;
  // The button's label, optional: its text at the first frame is the ready look.
  eng::Ref<eng::Text> _adLabel;

  void CheckRewardedAds();
  void Start() override;
  void Update() override;
  // Whether the label shows the loading look now.
  bool showsLoading() const { return showsLoading_; }

 private:
  void ShowLoading(bool loading);
  float _adButtonInteractCheckTime = 0;
  static constexpr float _adButtonInteractCheckTimeThreshold = 2.0f;
  bool lastPoll_ = false;
  bool showsLoading_ = false;
  std::string readyText_;
};
