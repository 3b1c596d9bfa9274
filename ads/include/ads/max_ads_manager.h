#pragma once
// The ads manager on the mediation SDK (the ad network stand-in of sdk/): interstitials behind
// the loop gate and on the forced timer, rewarded ads handed to the main thread, the banner,
// app-open ads, and a connectivity check.
//
// Rules:
// - Start-up: the creation hook of the base runs InitSDK; the SDK's initialised event sets up,
//   in order, app-open ads, interstitials, the loop gate, rewarded ads (unless the settings
//   say noRewardAd) and the banner.
// - Every timer counts game time, so nothing advances while an ad covers the game (time
//   scale 0). Each displayed full-screen ad sets the time scale to 0 and pauses audio; its
//   hidden event restores the first frame's time scale and the audio.
// - Load failures of the interstitial and rewarded units share one back-off counter: 2, 4, 8,
//   16, 32, then 64 s; a load of either unit resets it.
// - Events for an ad unit other than this manager's are ignored, so a stray event from the SDK
//   can neither restore the time scale under a showing ad nor grant a reward twice.
// - The reward event may arrive on an SDK thread at any moment (before the ad closes, with it,
//   after it, after a scene change): its handler there only hands the event to the main thread
//   through ThreadedCallbackManager. At the queue's next frame update the event is checked
//   (this manager's unit) and granted to the request whose ad showed, once: its callback run, the
//   loop gate reset, rewardType back to Null unless a newer request is pending (a late reward
//   pays the request it was earned for, not one made after its ad closed). Nothing else of the
//   manager is touched off the main thread.
// - Handlers hold the manager through a Ref, so an event after the manager is gone is dropped.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ads/ads_clock_report.h"
#include "ads/base_ads_manager.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "sdk/ad_network.h"
#include "sdk/game_analytics.h"

class MAXAdsManager : public BaseAdsManager {
 public:
  // --- Set per scene object ---
  eng::Ref<eng::GameObject> noInternetPanel;
  // The mediation SDK key: a setting (boot scene data or the environment), never logged.
  std::string SDK_KEY_STR;
  std::string openScreenAppId;
  std::string interstitialAdsAppId;
  std::string bannerAppid;
  std::string rewardedAppId;
  // The address the connectivity check asks; a setting.
  std::string connectivityUrl = "https://www.example.com/";

  std::string GaSdkName() const override { return "applovin"; }
  void InitSDK() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;

  // --- Interstitials ---
  void ShowNormalInterstitial() override;
  void ShowInterstitialDirectly() override;
  void StartLoopInterstitial();
  void ResetLoopInterstitial() { _loopInterstitialTimer = 0; }
  void ProcessLoopInterstitial();
  void StartTouchInterstitial();
  void ResetTouchInterstitial() { _touchInterstitialTimer = 0; }
  void ProcessTouchInterstitial();
  void ShowForceInterstitial() override;
  void StopForceInterstitial() override;
  void InitializeInterstitialAds();

  // --- Rewarded ---
  void InitializeRewardedAds();
  bool RewardedAdsIsReady() override;
  // The same answer without the poll's log line, for widgets that look every frame.
  bool RewardedAdLoaded() const { return Sdk().IsReady(sdk::AdKind::Rewarded, rewardedAppId); }

  // --- App-open, banner ---
  void InitialOpenAppAds();
  void ShowAdIfReady();
  void NotShowOpenAd() override;
  void InitializeBannerAds();
  void ShowBanner() override;
  void HideBanner() override;

  // A routine for the caller to start: a HEAD request to connectivityUrl with a 5 s time-out on
  // a worker thread, polled each frame; syncResult(true) for a 200 answer, false otherwise.
  eng::Routine CheckInternetConnection(std::function<void(bool)> syncResult);

  // Read-outs for the debug panel, the front-ends and tests.
  float loopInterstitialTimer() const { return _loopInterstitialTimer; }
  float touchInterstitialTimer() const { return _touchInterstitialTimer; }
  int32_t retryAttemptCount() const { return retryAttempt; }
  bool forcedModeOn() const { return resetforce; }
  bool forcedPeriodCounting() const { return crunning; }
  bool appOpenWindowOpen() const { return canOpenAd; }
  bool bannerWanted() const { return noBanner; }
  // Level-change interstitials asked for, and those the loop gate let through.
  int32_t gatedRequests() const { return gatedRequests_; }
  int32_t gatedShown() const { return gatedShown_; }
  // Seconds of the next load retry asked for, for tests of the back-off.
  float lastRetryDelay() const { return lastRetryDelay_; }
  // Reward events, counted apart once they reached the main thread: granted (a request was
  // pending), ignored as a repeat or with no request pending, ignored as another unit's.
  int32_t rewardsGranted() const { return rewardsGranted_; }
  int32_t duplicateRewardsIgnored() const { return duplicateRewards_; }
  int32_t strayRewardsIgnored() const { return strayRewards_; }

  // Wires the timers' reports to the debug panel (`owner` is the component that implements them;
  // the reports stop when it is destroyed).
  void SetClockReport(eng::Component* owner, AdsClockReport* report) {
    clockOwner_ = owner;
    clockReport_ = report;
  }

 protected:
  void ShowInterstitial() override;
  void PlayerRewardAds() override;

 private:
  sdk::AdNetwork& Sdk() const { return sdk::AdNetwork::Instance(); }
  // The timers' reports are skipped while no panel is wired.
  template <class F>
  void ToClockReport(F report) const {
    if (clockOwner_) report(*clockReport_);
  }
  // Registers a handler of one SDK event for this manager's unit of that kind.
  template <class... A>
  void On(sdk::Event<std::string, A...>& event, std::string MAXAdsManager::*unit,
          void (MAXAdsManager::*handler)(const A&...));
  void SetAdsId();
  void OnSdkInitialized();
  void GetCountDown();
  // 2^min(6, retryAttempt) seconds after a failure; then the load, if the manager is still there.
  void RetryLater(void (MAXAdsManager::*load)());
  void CoverGame();
  void UncoverGame();
  void ReportAd(sdk::GAAdAction action, sdk::GAAdType type, std::string_view placement) const;

  void LoadInterstitial();
  void OnInterstitialLoadedEvent(const sdk::AdInfo& info);
  void OnInterstitialFailedEvent(const sdk::AdError& error);
  void OnInterstitialDisplayedEvent(const sdk::AdInfo& info);
  void OnInterstitialClickedEvent(const sdk::AdInfo& info);
  void OnInterstitialDismissedEvent(const sdk::AdInfo& info);
  void InterstitialFailedToDisplayEvent(const sdk::AdError& error, const sdk::AdInfo& info);
  void StopForceInterstitialByReward();
  eng::Routine ForceInterTimer();
  void SetCountDownShown(bool shown);

  void LoadRewardedAd();
  void ProcessGetReward(RewardType reward, Callback callback);
  void OnRewardedAdLoadedEvent(const sdk::AdInfo& info);
  void OnRewardedAdLoadFailedEvent(const sdk::AdError& error);
  void OnRewardedAdDisplayedEvent(const sdk::AdInfo& info);
  void OnRewardedAdClickedEvent(const sdk::AdInfo& info);
  void OnRewardedAdRevenuePaidEvent(const sdk::AdInfo& info);
  void OnRewardedAdHiddenEvent(const sdk::AdInfo& info);
  void OnRewardedAdFailedToDisplayEvent(const sdk::AdError& error, const sdk::AdInfo& info);
  void OnRewardedAdReceivedRewardEvent(const sdk::Reward& reward, const sdk::AdInfo& info);

  void OnAppOpenLoadedEvent(const sdk::AdInfo& info);
  void OnAppOpenLoadFailedEvent(const sdk::AdError& error);
  void OnAppOpenDismissedEvent(const sdk::AdInfo& info);
  void OnAppOpenDisplayedEvent(const sdk::AdInfo& info);

  void OnBannerAdLoadedEvent(const sdk::AdInfo& info);
  void OnBannerAdLoadFailedEvent(const sdk::AdError& error);
  void OnBannerAdClickedEvent(const sdk::AdInfo& info);
  void OnBannerAdRevenuePaidEvent(const sdk::AdInfo& info);
  void OnBannerAdExpandedEvent(const sdk::AdInfo& info);
  void OnBannerAdCollapsedEvent(const sdk::AdInfo& info);

  // Interstitial timers.
  bool _startLoopInterstitialAds = false;
  float LoopInterstitialCD = 0;
  float _loopInterstitialTimer = 0;
  bool _startTouchInterstitialAds = false;
  float _touchInterstitialTimer = 0;
  int32_t retryAttempt = 0;
  bool crunning = false;
  bool resetforce = false;
  eng::RoutineHandle forceInter;
  eng::Ref<eng::GameObject> countDown;
  float lastRetryDelay_ = 0;
  int32_t gatedRequests_ = 0;
  int32_t gatedShown_ = 0;
  // The reward request whose rewarded ad showed last, as it was when the ad appeared.
  struct ShownRequest {
    RewardType type = RewardType::Null;
    Callback callback;
    uint64_t seq = 0;
    bool paid = true;
  } shown_;
  uint64_t requestSeq_ = 0;  // reward requests made
  int32_t rewardsGranted_ = 0;
  int32_t duplicateRewards_ = 0;
  int32_t strayRewards_ = 0;

  // App-open and banner.
  bool canOpenAd = true;
  bool appopened = false;
  bool noBanner = true;

  // The viewer of the rewarded ad on screen has earned its reward; set by the reward handler on
  // the ad network's thread (which shares it, so it outlives the manager), read when the ad
  // closes.
  std::shared_ptr<std::atomic<bool>> rewardEarned_ = std::make_shared<std::atomic<bool>>(false);

  eng::Ref<eng::Component> clockOwner_;
  AdsClockReport* clockReport_ = nullptr;
};
