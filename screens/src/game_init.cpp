/*
 * Drives start-up: it prepares analytics and the frame rate, then loads the game scene in the
 * background while a timer runs. The scene is let in only when it is nearly loaded and isNext is
 * set, which the timer does through DestroyAd and LoadNext.
 */
#include "screens/game_init.h"

#include "ads/base_ads_manager.h"
#include "ads/tarn_ads_base.h"
#include "engine/app_info.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/routine.h"
#include "engine/services.h"
#include "engine/time.h"
#include "sdk/game_analytics.h"

void GameInit::Awake() {
  sdk::GameAnalytics::Instance().Initialize(eng::Engine::Get().services().dataDir());
  eng::Time::SetTargetFrameRate(60);
}

void GameInit::Start() {
  const AdsInfoSetting* setting = TarnAdsBase::Setting();
  ForceEnterGameCd = setting ? setting->appOpenAdsProtectionCd : AdsInfoSetting{}.appOpenAdsProtectionCd;
  DefineMethod("DestroyAd", [this] { DestroyAd(); });
  Invoke("DestroyAd", ForceEnterGameCd);
  LoadSceneAsync();
  eng::Log::SetEnabled(eng::AppInfo::isDebugBuild() || keepLogInRelease);
}

void GameInit::LoadNext() {
  // Set before the early return below, so the game opens whether or not the ad settings exist.
  isNext = true;
  const AdsInfoSetting* setting = TarnAdsBase::Setting();
  if (setting == nullptr || !setting->needAppOpenAdsProtection) return;
  if (BaseAdsManager* ads = BaseAdsManager::INSTANCE.get()) ads->NotShowOpenAd();
}

void GameInit::DestroyAd() { LoadNext(); }

void GameInit::LoadSceneAsync() { StartRoutine(LoadRoutine(), "LoadSceneAsync"); }

eng::Routine GameInit::LoadRoutine() {
  load_ = eng::SceneManager::LoadSceneAsync(kGameSceneIndex);
  if (!load_) co_return;
  // Holds the loaded scene back until the loop sees both conditions met; it checks once a frame.
  load_->allowSceneActivation = false;
  while (true) {
    if (load_->isDone()) co_return;
    if (load_->progress() >= 0.9f && isNext) load_->allowSceneActivation = true;
    co_await eng::NextFrame{};
  }
}
