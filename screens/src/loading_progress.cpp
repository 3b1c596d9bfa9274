/*
 * Animates a loading bar in three linear tweens and then asks GameInit to load what comes next.
 * Start finds the bar and label among the children, resets both and chains the tweens; each one
 * starts when the previous completes, while FixedUpdate copies the current fill into the label.
 */
#include "screens/loading_progress.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "ads/tarn_ads_base.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "framework/common_tools.h"
#include "screens/game_init.h"

std::string LoadingProgress::Label(float fillAmount) {
  // Whole percent, halves away from zero; a bar never passes 100, so no group separator is due.
  return fmt::format("LOADING...{}%", std::lround(fillAmount * 100.0f));
}

void LoadingProgress::Start() {
  eng::Transform& self = transform();
  // Child 0 must hold the bar image and child 1 the text; without a bar, Load starts nothing.
  if (self.childCount() > 1) num = self.GetChild(1)->gameObject().GetComponent<eng::Text>();
  if (self.childCount() > 0) fill = self.GetChild(0)->gameObject().GetComponent<eng::Image>();
  if (eng::Text* text = num.get()) text->text = "0%";
  if (eng::Image* bar = fill.get()) bar->fillAmount = 0.0f;
  const AdsInfoSetting* setting = TarnAdsBase::Setting();
  const float delay = setting ? setting->appOpenAdsProtectionCd : AdsInfoSetting{}.appOpenAdsProtectionCd;
  // The last stretch takes the ad delay less three seconds, but at least one: a delay of 8 gives
  // 5, a delay of 2 gives 1.
  _lastStepTime = std::max(delay - 3.0f, 1.0f);
  Load();
}

void LoadingProgress::FixedUpdate() {
  eng::Text* text = num.get();
  eng::Image* bar = fill.get();
  if (text && bar) text->text = Label(bar->fillAmount);
}

void LoadingProgress::Load() {
  eng::Image* bar = fill.get();
  if (bar == nullptr) return;
  // The first two callbacks run later and recheck this Ref; a bar found gone there ends the chain
  // before LoadNext.
  eng::Ref<eng::Image> target(bar);
  const float last = _lastStepTime;
  eng::Tweens::Fill(*bar, kFirstFill, kFirstSeconds)
      .SetEase(eng::Ease::Linear)
      .OnComplete([target, last] {
        eng::Image* b = target.get();
        if (b == nullptr) return;
        eng::Tweens::Fill(*b, kSecondFill, kSecondSeconds)
            .SetEase(eng::Ease::Linear)
            .OnComplete([target, last] {
              eng::Image* c = target.get();
              if (c == nullptr) return;
              eng::Tweens::Fill(*c, 1.0f, last).SetEase(eng::Ease::Linear).OnComplete([] {
                eng::GameObject* root = CommonTools::FindSceneRoot("GameInit");
                if (root == nullptr) return;
                if (GameInit* init = root->GetComponent<GameInit>()) init->LoadNext();
              });
            });
      });
}
