/*
 * Makes the banner object persistent and sizes its rectangle from the screen width at start.
 */
#include "ads/banner.h"

#include <cmath>

#include "engine/app_info.h"
#include "engine/engine.h"
#include "engine/game_object.h"

void Banner::Start() {
  eng::Engine::Get().DontDestroyOnLoad(&gameObject());
  banner = GetComponent<eng::RectTransform>();
  adjustBannerSize();
}

void Banner::adjustBannerSize() {
  eng::RectTransform* rect = banner.get();
  if (rect == nullptr) return;
  const float width = static_cast<float>(eng::Screen::width());
  // A width of 1080 gives 1720 by 193: 1080 / 6.4 is 168.75, cut to 168, plus 25.
  rect->sizeDelta = {width + 640.0f, std::trunc(width / 6.4f) + 25.0f};
}
