#pragma once
// The game's one way into advertising. Callers outside the ads layer reach the active manager
// through INSTANCE and call it through this base; the manager on the ad network derives from it
// and overrides the virtual family. The base owns the registration of one persistent manager,
// the start-up order, the reward request and the time-scale bookkeeping of a covering ad.
//
// Rules:
// - One manager per process: a manager created while another is registered destroys its own
//   object in its creation hook, before it touches settings or SDKs. Nothing clears INSTANCE;
//   it reads as empty once its manager is destroyed (with the engine that owned it).
// - A reward request is not queued: a second ShowRewardAds replaces the reason and the callback
//   of the first, so only the latest callback can run. The reward side resets rewardType to
//   Null when it grants a reward and leaves the callback in place.
// - rewardType and the callback are read by the reward handler, which the ad network may run on
//   a thread of its own: rewardType is atomic and the callback is handed out as a copy taken
//   under a lock. Everything else is main-thread state.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "ads/ads_info_setting.h"
#include "engine/component.h"
#include "engine/ref.h"

class BaseAdsManager : public eng::Component {
 public:
  // Why a rewarded ad is requested. Null: no request pending.
  enum class RewardType : int32_t {
    Null = 0,
    GetMoney = 1,
    DoubleMoney = 2,
    Upgrade = 3,
    GetSkin = 4,
    Revive = 5,
    SkinProgress = 6,
    Test = 7,
  };
  using Callback = std::function<void()>;

  // The active manager, or empty before the first manager's creation hook.
  static inline eng::Ref<BaseAdsManager> INSTANCE;

  // Tuning values, one set per process, read by the interstitial timers and the debug panel
  // on the main thread.
  static inline float INTER_ADS = 30.0f;   // seconds between two level-change interstitials
  static inline int32_t START_ADS_LV = 3;  // the ads start level (ReturnADStartLvl)
  static inline float AFK_ADS = 20.0f;     // idle seconds of the touch timer
  static inline float FORCE_ADS = 60.0f;   // period of the forced interstitial

  // The reason of the pending reward request.
  static inline std::atomic<RewardType> rewardType{RewardType::Null};

  // Applies the remote tuning values, in the order INTER_ADS, START_ADS_LV, AFK_ADS, FORCE_ADS.
  // A text that does not parse as its key's number leaves that value as it is (a warning
  // names the key and the text) and the other keys are still applied.
  static void MyOnRemoteConfigsUpdateFunction();

  // Raised when an interstitial closes; listeners are set per scene object.
  std::function<void()> onCloseInterstitial;

  // --- The virtual family, in slot order (the engine's hooks sit in theirs) ---
  // The ad SDK name of the analytics ad events; one the analytics SDK accepts.
  virtual std::string GaSdkName() const;
  // Engine hooks; public, as the engine reads which ones a class overrides.
  // Creation hook: registration and start-up.
  void Awake() override;
  // First-frame hook: takes the time scale that a closing ad restores.
  void Start() override;
  void Update() override {}

  virtual void InitSDK() {}

 protected:
  virtual void ShowInterstitial() {}

 public:
  virtual int32_t ReturnADStartLvl() { return START_ADS_LV; }

 protected:
  // The show step of ShowRewardAds.
  virtual void PlayerRewardAds() {}

 public:
  virtual bool RewardedAdsIsReady() { return false; }
  virtual void NotShowOpenAd() {}
  virtual void ShowNormalInterstitial() {}
  virtual void ShowInterstitialDirectly() {}
  virtual void ShowForceInterstitial() {}
  virtual void StopForceInterstitial() {}
  virtual void HideBanner() {}
  virtual void ShowBanner() {}

  // --- The rest ---
  // Requests a rewarded ad for rType; p runs on the main thread once the reward is granted.
  // The caller learns nothing else: no ad, a failed ad or no reward all leave p unrun.
  void ShowRewardAds(RewardType rType, Callback p);

  // Time scale 0 and audio paused; and back to the first frame's time scale.
  void StopTime();
  void ResetTime();
  void OnApplicationPauseOnAds(bool isPaused);

  float originTimeScale() const { return originTimeScale_; }

  // "Upgrade", "Get_Money", ... of the current rewardType; empty for Null or an unknown value.
  static std::string_view PlacementOf(RewardType type);
  // The member name, as log lines write it ("Upgrade").
  static std::string NameOf(RewardType type);

 protected:
  // The settings asset taken at creation; the constructor defaults when there is none.
  ::AdsInfoSetting AdsInfoSetting;

  std::string GetGAPlacementByRewardType() const;
  // A copy of the latest request's callback; safe from any thread.
  Callback RewardCallback() const;

 private:
  float originTimeScale_ = 1.0f;
  mutable std::mutex rewardCallbackLock_;
  Callback rewardCallback_;
};
