#pragma once
// The boot screen's loading bar. It shows a scripted progress, not the real load's: 30 % after
// 2 s, 98 % after one more second, then 100 % after max(d - 3, 1) s, d being the start-up delay
// of the ads settings; when it is full it lets the game in (GameInit::LoadNext). The percentage
// text follows the fill on every physics step.
#include "engine/component.h"
#include "engine/image.h"
#include "engine/ref.h"
#include "engine/text.h"

class LoadingProgress : public eng::Component {
 public:
  // The steps of the fill, each linear and started when the one before completes.
  static constexpr float kFirstFill = 0.3f, kFirstSeconds = 2.0f;
  static constexpr float kSecondFill = 0.98f, kSecondSeconds = 1.0f;

  eng::Ref<eng::Text> num;   // the percentage text (second child)
  eng::Ref<eng::Image> fill; // the bar (first child)
  float _lastStepTime = 1.0f;

  void Start() override;
  void FixedUpdate() override;
  // Starts the fill sequence.
  void Load();

  // "LOADING..." and the fill in whole percent.
  static std::string Label(float fillAmount);
};
