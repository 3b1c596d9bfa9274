/*
 * Runs the game's ads on the ad network's events. Once the SDK reports that it is ready, the
 * manager subscribes its handlers for the app-open, interstitial, rewarded and banner units and
 * requests the first ads. A displayed full-screen ad freezes time and sound; its closing restores
 * both and requests the next ad. Interstitials start through an interval gate, directly, or after
 * a visible countdown, and all three restart the same clock. Rewards pass through the callback
 * queue, so they are paid on the main thread, at most once per displayed ad.
 */
#include "ads/max_ads_manager.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <memory>

#include "ads/http_head_request.h"
#include "ads/threaded_callback_manager.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/image.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/text.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "framework/delay_processor.h"
#include "framework/level_events.h"

using sdk::AdKind;
using sdk::GAAdAction;
using sdk::GAAdType;

// Ties one network event to one handler. The event fires for any ad unit of its kind, so the
// wrapper drops those whose id is not this manager's. The id is read through a member pointer when
// the event arrives, not when subscribing, and a manager that is gone by then is skipped.
template <class... A>
void MAXAdsManager::On(sdk::Event<std::string, A...>& event, std::string MAXAdsManager::*unit,
                       void (MAXAdsManager::*handler)(const A&...)) {
  event += [self = eng::Ref<MAXAdsManager>(this), unit, handler](const std::string& from, const A&... args) {
    MAXAdsManager* m = self.get();
    if (m == nullptr || from != m->*unit) return;
    (m->*handler)(args...);
  };
}

// --- Start-up --------------------------------------------------------------------------------

void MAXAdsManager::SetAdsId() {
  // Only an empty id is filled, so values set on the object beforehand win over the settings.
  if (openScreenAppId.empty()) openScreenAppId = AdsInfoSetting.appOpenId;
  if (interstitialAdsAppId.empty()) interstitialAdsAppId = AdsInfoSetting.interstitialId;
  if (bannerAppid.empty()) bannerAppid = AdsInfoSetting.bannerId;
  if (rewardedAppId.empty()) rewardedAppId = AdsInfoSetting.rewardId;
}

void MAXAdsManager::InitSDK() {
  SetAdsId();
  sdk::AdNetwork& network = Sdk();
  // The ids are filled even when this returns. Past this point a handler is added, so a call after
  // initialization must not get there.
  if (network.IsInitialized()) return;
  // The network's events reach the game once a frame, from this manager's persistent object.
  if (GetComponent<sdk::AdNetworkPump>() == nullptr) gameObject().AddComponent<sdk::AdNetworkPump>();
  // Subscribed before InitializeSdk, so that a completion raised during that call would still be
  // heard.
  network.initialized += [self = eng::Ref<MAXAdsManager>(this)](const sdk::SdkConfiguration&) {
    if (MAXAdsManager* m = self.get()) m->OnSdkInitialized();
  };
  network.SetSdkKey(SDK_KEY_STR);
  network.InitializeSdk();
}

// Each kind subscribes and requests its first ad here, not earlier. The interval clock also starts
// from zero now, so the first gated interstitial waits a whole interval after SDK start-up. With
// noRewardAd set, rewarded ads get neither handlers nor a load.
void MAXAdsManager::OnSdkInitialized() {
  eng::Log::Info("{} SDK Init Success!", GaSdkName());
  InitialOpenAppAds();
  InitializeInterstitialAds();
  _startLoopInterstitialAds = true;
  _loopInterstitialTimer = 0;
  if (!AdsInfoSetting.noRewardAd) InitializeRewardedAds();
  InitializeBannerAds();
}

void MAXAdsManager::Start() {
  BaseAdsManager::Start();
  sdk::GameAnalytics::Instance().SubscribeAdNetworkImpressions(Sdk());
  // The overlay has to exist by now: the lookup is made once here and the result kept.
  GetCountDown();
}

void MAXAdsManager::Update() { ProcessLoopInterstitial(); }

void MAXAdsManager::ReportAd(GAAdAction action, GAAdType type, std::string_view placement) const {
  sdk::GameAnalytics::Instance().AddAdEvent(action, type, GaSdkName(), placement);
}

void MAXAdsManager::CoverGame() {
  eng::Time::SetTimeScale(0.0f);
  eng::Audio::SetPaused(true);
}

// Goes back to originTimeScale() and not to a fixed 1, so a game that runs at another speed keeps
// it after the ad.
void MAXAdsManager::UncoverGame() {
  eng::Time::SetTimeScale(originTimeScale());
  eng::Audio::SetPaused(false);
}

// Waits 2 to the power of the attempt number before loading again: 2 s after the first failure, 8
// s after the third, and 64 s from the sixth on. Interstitial and rewarded loads share the
// counter, so a success of either brings the wait of both back to 2 s.
void MAXAdsManager::RetryLater(void (MAXAdsManager::*load)()) {
  ++retryAttempt;
  lastRetryDelay_ = std::pow(2.0f, static_cast<float>(std::min(6, retryAttempt)));
  // The manager is persistent, so the wait is a routine of its own (a delayed call of the
  // scene would be dropped by the next level change).
  StartRoutine([](eng::Ref<MAXAdsManager> self, float delay, void (MAXAdsManager::*call)()) -> eng::Routine {
    // The routine gets all it needs as parameters, which its frame copies. Captures would live in
    // the temporary lambda, which is gone before the wait ends.
    co_await eng::Seconds{delay};
    if (MAXAdsManager* m = self.get()) (m->*call)();
  }(eng::Ref<MAXAdsManager>(this), lastRetryDelay_, load));
}

// --- Interstitials ---------------------------------------------------------------------------

void MAXAdsManager::InitializeInterstitialAds() {
  // Handlers go in before the first load, so its result cannot be missed. Each call adds another
  // set of handlers, so a second call would run every one of them twice per event.
  sdk::KindEvents& e = Sdk().events(AdKind::Interstitial);
  auto unit = &MAXAdsManager::interstitialAdsAppId;
  On(e.loaded, unit, &MAXAdsManager::OnInterstitialLoadedEvent);
  On(e.loadFailed, unit, &MAXAdsManager::OnInterstitialFailedEvent);
  On(e.displayed, unit, &MAXAdsManager::OnInterstitialDisplayedEvent);
  On(e.clicked, unit, &MAXAdsManager::OnInterstitialClickedEvent);
  On(e.hidden, unit, &MAXAdsManager::OnInterstitialDismissedEvent);
  On(e.displayFailed, unit, &MAXAdsManager::InterstitialFailedToDisplayEvent);
  LoadInterstitial();
}

void MAXAdsManager::LoadInterstitial() { Sdk().Load(AdKind::Interstitial, interstitialAdsAppId); }

void MAXAdsManager::ShowInterstitial() { Sdk().Show(AdKind::Interstitial, interstitialAdsAppId); }

void MAXAdsManager::OnInterstitialLoadedEvent(const sdk::AdInfo&) {
  eng::Log::Info("开始加载插页广告");
  retryAttempt = 0;
}

// A failed load is reported with the same action as a failed display, then tried again after the
// growing wait.
void MAXAdsManager::OnInterstitialFailedEvent(const sdk::AdError& error) {
  eng::Log::Info("加载插页广告失败{}", error.message);
  ReportAd(GAAdAction::FailedShow, GAAdType::Interstitial, "Interstitial");
  RetryLater(&MAXAdsManager::LoadInterstitial);
}

namespace {

// A full-screen ad appearing or going, for the level's event stream.
void RaiseAd(LevelEventKind kind, EventAd ad, bool rewarded = false) {
  // The rewarded flag carries meaning only for the closing of a rewarded ad; the other callers
  // leave it false.
  LevelEvent event;
  event.kind = kind;
  event.ad = ad;
  event.rewarded = rewarded;
  LevelEvents::Add(event);
}

}  // namespace

void MAXAdsManager::OnInterstitialDisplayedEvent(const sdk::AdInfo&) {
  CoverGame();
  RaiseAd(LevelEventKind::AdShown, EventAd::Interstitial);
  ReportAd(GAAdAction::Show, GAAdType::Interstitial, "Interstitial");
}

void MAXAdsManager::OnInterstitialClickedEvent(const sdk::AdInfo&) {
  ReportAd(GAAdAction::Clicked, GAAdType::Interstitial, "Interstitial");
}

// The game is covered only by the displayed event, so there is nothing to uncover here. The next
// ad is requested at once, without the growing wait.
void MAXAdsManager::InterstitialFailedToDisplayEvent(const sdk::AdError& error, const sdk::AdInfo&) {
  eng::Log::Info("播放插页广告失败{}", sdk::ErrorCodeName(error.code));
  ReportAd(GAAdAction::FailedShow, GAAdType::Interstitial, "Interstitial");
  LoadInterstitial();
}

// The callback runs last, so it finds time and sound restored and the next ad already requested.
void MAXAdsManager::OnInterstitialDismissedEvent(const sdk::AdInfo&) {
  eng::Log::Info("关闭插页广告");
  UncoverGame();
  RaiseAd(LevelEventKind::AdClosed, EventAd::Interstitial);
  LoadInterstitial();
  if (onCloseInterstitial) onCloseInterstitial();
}

void MAXAdsManager::StartLoopInterstitial() {
  _startLoopInterstitialAds = true;
  _loopInterstitialTimer = 0;
}

void MAXAdsManager::ProcessLoopInterstitial() {
  if (!_startLoopInterstitialAds) return;
  // LoopInterstitialCD is the interval in force. When INTER_ADS changes, the time gathered so far
  // is dropped: going from 60 to 30 with 45 s on the clock does not open the gate, but starts a
  // new count towards 30.
  if (LoopInterstitialCD != INTER_ADS) {
    LoopInterstitialCD = INTER_ADS;
    _loopInterstitialTimer = 0;
    _startLoopInterstitialAds = true;
  }
  _loopInterstitialTimer += eng::Time::deltaTime();
}

// Shows an interstitial only when more than the interval has passed; with an interval of 30, a
// clock at exactly 30 still refuses. Every call counts as a request, and those that pass count as
// shown. The clock restarts on passing, whether or not the network then displays an ad.
void MAXAdsManager::ShowNormalInterstitial() {
  ++gatedRequests_;
  if (!(LoopInterstitialCD < _loopInterstitialTimer)) return;
  ++gatedShown_;
  _loopInterstitialTimer = 0;
  ShowInterstitial();
  ToClockReport([](AdsClockReport& panel) { panel.setInterTime(); });
}

// Skips the gate but restarts its clock, so a gated interstitial cannot follow right behind this
// one.
void MAXAdsManager::ShowInterstitialDirectly() {
  _loopInterstitialTimer = 0;
  ShowInterstitial();
  ToClockReport([](AdsClockReport& panel) { panel.setInterTime(); });
}

void MAXAdsManager::StartTouchInterstitial() {
  _startTouchInterstitialAds = true;
  _touchInterstitialTimer = 0;
}

void MAXAdsManager::ProcessTouchInterstitial() {
  if (!_startTouchInterstitialAds) return;
  _touchInterstitialTimer += eng::Time::deltaTime();
  // Reported before the pointer check, so the panel gets the idle time reached this frame even
  // when a touch then clears it.
  ToClockReport([t = _touchInterstitialTimer](AdsClockReport& panel) { panel.UpdateAFKTimeInterval(t); });
  if (eng::Input::GetPointer() || eng::Input::GetPointerDown() || eng::Input::GetPointerUp()) _touchInterstitialTimer = 0;
  // The idle timeout restarts the clocks that follow a shown interstitial; it shows none.
  if (_touchInterstitialTimer > AFK_ADS) {
    _touchInterstitialTimer = 0;
    _loopInterstitialTimer = 0;
    ToClockReport([](AdsClockReport& panel) { panel.setInterTime(); });
  }
}

// Does nothing while a countdown runs, so two never compete for the overlay. resetforce records
// that countdowns are wanted, which lets PlayerRewardAds start a new one after stopping the
// current one.
void MAXAdsManager::ShowForceInterstitial() {
  if (crunning) return;
  resetforce = true;
  forceInter = StartRoutine(ForceInterTimer());
}

// Ends the countdown for good: with resetforce cleared, a later rewarded request does not bring it
// back.
void MAXAdsManager::StopForceInterstitial() {
  StopRoutine(forceInter);
  crunning = false;
  resetforce = false;
  SetCountDownShown(false);
}

// Stops the current countdown but leaves resetforce as it is, so PlayerRewardAds can start again
// from zero.
void MAXAdsManager::StopForceInterstitialByReward() {
  StopRoutine(forceInter);
  crunning = false;
  SetCountDownShown(false);
}

// Keeps the holder's first child, which is the part switched on and off. Without a holder or child
// the reference stays null: the countdown then runs unseen and still ends in an ad.
void MAXAdsManager::GetCountDown() {
  countDown = nullptr;
  if (eng::GameObject* holder = eng::Engine::Get().Find("CountDown"))
    if (holder->transform().childCount() > 0) countDown = &holder->transform().GetChild(0)->gameObject();
}

void MAXAdsManager::SetCountDownShown(bool shown) {
  if (eng::GameObject* overlay = countDown.get()) overlay->SetActive(shown);
}

// Counts game time up to FORCE_ADS, shows the overlay for the last 5 s, and asks for an
// interstitial 0.1 s before the end. It then starts its own successor and idles until its time is
// up. With FORCE_ADS at 60, the overlay appears after 55 s and the ad is requested after 59.9 s.
eng::Routine MAXAdsManager::ForceInterTimer() {
  eng::Log::Info("Force Start");
  eng::Log::Info("{}", FORCE_ADS);
  crunning = true;
  float t = 0;
  bool showCount = false;
  bool showAds = false;
  for (;;) {
    if (!(t < FORCE_ADS)) {
      co_await eng::NextFrame{};
      co_return;
    }
    t += eng::Time::deltaTime();
    // After its ad this routine stays silent, because the successor is reporting its own time to
    // the same panel.
    if (!showAds) ToClockReport([t](AdsClockReport& panel) { panel.UpdateForceTimeInterval(t); });
    if (!showCount && t > FORCE_ADS - 5.0f) {
      showCount = true;
      SetCountDownShown(true);
    }
    if (t > FORCE_ADS - 5.0f) {
      // From here on the overlay belongs to the successor, so this routine only lets its remaining
      // time run out.
      if (showAds) {
        co_await eng::NextFrame{};
        continue;
      }
      // Looked up each frame by child index: the overlay's layout is set per scene object.
      if (eng::GameObject* overlay = countDown.get()) {
        // With FORCE_ADS at 60 and t at 57.5, the ring is half full and the text reads 3, since
        // 2.5 s are rounded up. The child checks let an overlay with fewer parts go without them.
        eng::Transform& root = overlay->transform();
        if (root.childCount() > 0)
          if (auto* fill = root.GetChild(0)->gameObject().GetComponent<eng::Image>())
            fill->fillAmount = 1.0f - (FORCE_ADS - t) / 5.0f;
        if (root.childCount() > 1 && root.GetChild(1)->childCount() > 1)
          if (auto* text = root.GetChild(1)->GetChild(1)->gameObject().GetComponent<eng::Text>())
            text->text = fmt::format("{}", std::ceil(FORCE_ADS - t));
      }
    }
    // Tested in the same pass that adds the frame time, so one long frame from 54 to 61 with
    // FORCE_ADS at 60 still requests the ad before the loop head ends the routine.
    if (!showAds && t > FORCE_ADS - 0.1f) {
      showAds = true;
      SetCountDownShown(false);
      // Must be cleared before ShowForceInterstitial, which returns at once while it is set and
      // would start no successor.
      crunning = false;
      ShowInterstitial();
      _loopInterstitialTimer = 0;
      ShowForceInterstitial();
      co_await eng::Frames{2};
      continue;
    }
    co_await eng::NextFrame{};
  }
}

// --- Rewarded --------------------------------------------------------------------------------

void MAXAdsManager::InitializeRewardedAds() {
  sdk::KindEvents& e = Sdk().events(AdKind::Rewarded);
  auto unit = &MAXAdsManager::rewardedAppId;
  On(e.loaded, unit, &MAXAdsManager::OnRewardedAdLoadedEvent);
  On(e.loadFailed, unit, &MAXAdsManager::OnRewardedAdLoadFailedEvent);
  On(e.displayed, unit, &MAXAdsManager::OnRewardedAdDisplayedEvent);
  On(e.clicked, unit, &MAXAdsManager::OnRewardedAdClickedEvent);
  On(e.revenuePaid, unit, &MAXAdsManager::OnRewardedAdRevenuePaidEvent);
  On(e.hidden, unit, &MAXAdsManager::OnRewardedAdHiddenEvent);
  On(e.displayFailed, unit, &MAXAdsManager::OnRewardedAdFailedToDisplayEvent);
  // The one event that may come on the network's thread: the handler there only hands the event
  // to the main thread, where the manager is looked up, the unit compared and the reward granted.
  // (Ref::get reads the engine's handle table, which belongs to the main thread.)
  // The flag of the level's close event is set here, at once, so that a reward earned before the
  // close marks it; it and the unit's copy are the handler's own, alive whatever the manager.
  e.rewardReceived += [self = eng::Ref<MAXAdsManager>(this), earned = rewardEarned_, ownUnit = rewardedAppId](
                          const std::string& from, const sdk::Reward& reward, const sdk::AdInfo& info) {
    if (from == ownUnit) earned->store(true);
    // The arguments are captured by value: the references end with this handler, while the
    // callback runs in a later frame update.
    ThreadedCallbackManager::AddCallback([self, from, reward, info] {
      MAXAdsManager* m = self.get();
      if (m == nullptr) return;
      if (from != m->rewardedAppId) {
        ++m->strayRewards_;
        return;
      }
      m->OnRewardedAdReceivedRewardEvent(reward, info);
    });
  };
  LoadRewardedAd();
}

void MAXAdsManager::LoadRewardedAd() { Sdk().Load(AdKind::Rewarded, rewardedAppId); }

bool MAXAdsManager::RewardedAdsIsReady() {
  eng::Log::Info("Reward PlacementId:{}", rewardedAppId);
  return Sdk().IsReady(AdKind::Rewarded, rewardedAppId);
}

// Numbers the request, restarts a wanted countdown from zero so that it does not run into the
// rewarded ad, and shows an ad if one is ready. The number rises even when none is.
void MAXAdsManager::PlayerRewardAds() {
  ++requestSeq_;
  if (crunning) StopForceInterstitialByReward();
  if (resetforce) ShowForceInterstitial();
  if (RewardedAdsIsReady()) Sdk().Show(AdKind::Rewarded, rewardedAppId);
  // Asked again after the show call, and used only for the log line.
  const bool ready = RewardedAdsIsReady();
  eng::Log::Info("Reward is Loaded? :{} {}", ready ? "True" : "False", NameOf(rewardType));
  eng::Log::Info("Show reward ads success!{}", NameOf(rewardType));
}

void MAXAdsManager::ProcessGetReward(RewardType reward, Callback callback) {
  // On the main thread already, inside the callback queue's frame update: the request's callback
  // runs here, in the queue's first frame update after the reward event, as a queued one would.
  // The gate is reset first, so a callback that throws cannot leave it running.
  _loopInterstitialTimer = 0;
  // Null means there is nothing to pay: the call is counted as a duplicate and no callback runs,
  // though the interval clock has already restarted.
  if (reward == RewardType::Null) {
    ++duplicateRewards_;
    return;
  }
  ++rewardsGranted_;
  if (callback) callback();
}

void MAXAdsManager::OnRewardedAdLoadedEvent(const sdk::AdInfo&) { retryAttempt = 0; }

void MAXAdsManager::OnRewardedAdLoadFailedEvent(const sdk::AdError&) { RetryLater(&MAXAdsManager::LoadRewardedAd); }

// Freezes the reason, callback and number of the request as the ad appears, so a request made
// while it is open cannot change what it pays. The earned flag is cleared so that an earlier ad's
// reward does not mark this one's close.
void MAXAdsManager::OnRewardedAdDisplayedEvent(const sdk::AdInfo&) {
  CoverGame();
  shown_ = {rewardType.load(), RewardCallback(), requestSeq_, /*paid=*/false};
  rewardEarned_->store(false);
  RaiseAd(LevelEventKind::AdShown, EventAd::Rewarded);
  ReportAd(GAAdAction::Show, GAAdType::RewardedVideo, GetGAPlacementByRewardType());
}

void MAXAdsManager::OnRewardedAdClickedEvent(const sdk::AdInfo&) {
  ReportAd(GAAdAction::Clicked, GAAdType::RewardedVideo, GetGAPlacementByRewardType());
}

void MAXAdsManager::OnRewardedAdRevenuePaidEvent(const sdk::AdInfo&) {}

void MAXAdsManager::OnRewardedAdHiddenEvent(const sdk::AdInfo&) {
  UncoverGame();
  // Reads and clears the flag in one step. The close event says whether the reward was earned by
  // now; its payment goes through the queue and may come after this event.
  RaiseAd(LevelEventKind::AdClosed, EventAd::Rewarded, rewardEarned_->exchange(false));
  LoadRewardedAd();
}

void MAXAdsManager::OnRewardedAdFailedToDisplayEvent(const sdk::AdError&, const sdk::AdInfo&) {
  ReportAd(GAAdAction::FailedShow, GAAdType::RewardedVideo, GetGAPlacementByRewardType());
  LoadRewardedAd();
}

void MAXAdsManager::OnRewardedAdReceivedRewardEvent(const sdk::Reward&, const sdk::AdInfo&) {
  // The reward pays the request whose ad showed, once: a repeat finds it paid, and a late reward
  // that comes after a newer request pays the request it was earned for, not the newer one (whose
  // reason stays pending).
  if (shown_.paid) return ProcessGetReward(RewardType::Null, nullptr);
  // Marked before the callback runs, so one that throws is not paid again by a repeated event.
  shown_.paid = true;
  // If request 4 was displayed and request 5 is made before the reward arrives, the numbers differ
  // and the reason stays for 5. Clearing comes before the callback, so a new reason set inside it
  // survives.
  if (shown_.seq == requestSeq_) rewardType = RewardType::Null;
  ProcessGetReward(shown_.type, std::move(shown_.callback));
}

// --- App-open --------------------------------------------------------------------------------

void MAXAdsManager::InitialOpenAppAds() {
  sdk::KindEvents& e = Sdk().events(AdKind::AppOpen);
  auto unit = &MAXAdsManager::openScreenAppId;
  On(e.loaded, unit, &MAXAdsManager::OnAppOpenLoadedEvent);
  On(e.loadFailed, unit, &MAXAdsManager::OnAppOpenLoadFailedEvent);
  On(e.hidden, unit, &MAXAdsManager::OnAppOpenDismissedEvent);
  On(e.displayed, unit, &MAXAdsManager::OnAppOpenDisplayedEvent);
  Sdk().Load(AdKind::AppOpen, openScreenAppId);
}

// Spends the single chance to show an app-open ad, whether or not one was ready. An ad that loads
// afterwards is kept until the app resumes and sets canOpenAd again.
void MAXAdsManager::ShowAdIfReady() {
  eng::Log::Info("App Open Show");
  if (canOpenAd && Sdk().IsReady(AdKind::AppOpen, openScreenAppId)) {
    Sdk().Show(AdKind::AppOpen, openScreenAppId);
    ReportAd(GAAdAction::Show, GAAdType::Interstitial, "OpenApp");
  }
  NotShowOpenAd();
}

void MAXAdsManager::NotShowOpenAd() {
  canOpenAd = false;
  appopened = true;
}

void MAXAdsManager::OnAppOpenLoadedEvent(const sdk::AdInfo&) { ShowAdIfReady(); }

void MAXAdsManager::OnAppOpenLoadFailedEvent(const sdk::AdError&) {
  ReportAd(GAAdAction::FailedShow, GAAdType::Interstitial, "OpenApp");
}

// The show is not reported here, since ShowAdIfReady has already done so when it asked for the ad.
void MAXAdsManager::OnAppOpenDisplayedEvent(const sdk::AdInfo&) {
  CoverGame();
  RaiseAd(LevelEventKind::AdShown, EventAd::AppOpen);
}

void MAXAdsManager::OnAppOpenDismissedEvent(const sdk::AdInfo&) {
  UncoverGame();
  RaiseAd(LevelEventKind::AdClosed, EventAd::AppOpen);
  // This ad is for the next resume: its loaded event finds canOpenAd false and does not show it.
  Sdk().Load(AdKind::AppOpen, openScreenAppId);
}

// Acts on resume only, and not before the first app-open ad has loaded, because appopened is set
// by that first attempt.
void MAXAdsManager::OnApplicationPause(bool paused) {
  if (paused || !appopened) return;
  eng::Log::Info("App Open Show1111");
  canOpenAd = true;
  ShowAdIfReady();
  eng::Log::Info("False");
}

// --- Banner ----------------------------------------------------------------------------------

void MAXAdsManager::InitializeBannerAds() {
  sdk::AdNetwork& network = Sdk();
  network.CreateBanner(bannerAppid, AdsInfoSetting.topBanner ? sdk::BannerPosition::TopCenter
                                                             : sdk::BannerPosition::BottomCenter);
  network.SetBannerBackgroundColor(bannerAppid, 0, 0, 0, 1);
  sdk::KindEvents& e = network.events(AdKind::Banner);
  auto unit = &MAXAdsManager::bannerAppid;
  On(e.loaded, unit, &MAXAdsManager::OnBannerAdLoadedEvent);
  On(e.loadFailed, unit, &MAXAdsManager::OnBannerAdLoadFailedEvent);
  On(e.clicked, unit, &MAXAdsManager::OnBannerAdClickedEvent);
  On(e.revenuePaid, unit, &MAXAdsManager::OnBannerAdRevenuePaidEvent);
  On(e.expanded, unit, &MAXAdsManager::OnBannerAdExpandedEvent);
  On(e.collapsed, unit, &MAXAdsManager::OnBannerAdCollapsedEvent);
  // The banner starts hidden; ShowBanner or the scene handler below reveals it.
  network.HideBanner(bannerAppid);
  // Each scene load brings the banner back 5 s later. noBanner is true while the banner may show,
  // and it is read when the delay ends, so a HideBanner call during those 5 s holds. The manager
  // is looked up again at that point, as it may have gone meanwhile.
  eng::SceneManager::AddSceneLoaded([self = eng::Ref<MAXAdsManager>(this)](eng::Scene&, eng::LoadSceneMode) {
    if (!self) return;
    DelayProcessor::DelayProcess(5.0f, [self] {
      MAXAdsManager* m = self.get();
      if (m == nullptr) return;
      if (m->noBanner) m->Sdk().ShowBanner(m->bannerAppid);
      m->ToClockReport([](AdsClockReport& panel) { panel.setBannerTime(); });
      eng::Log::Info("Show Banner Success!");
    });
  });
  eng::Log::Info("InitializeBannerAds Success!");
}

void MAXAdsManager::ShowBanner() {
  noBanner = true;
  Sdk().ShowBanner(bannerAppid);
}

// Clearing noBanner also keeps the delayed show of the next scene loads from undoing this.
void MAXAdsManager::HideBanner() {
  noBanner = false;
  Sdk().HideBanner(bannerAppid);
}

// For a banner the load itself is reported as the show, so every further load adds another one.
void MAXAdsManager::OnBannerAdLoadedEvent(const sdk::AdInfo&) { ReportAd(GAAdAction::Show, GAAdType::Banner, "Banner"); }

void MAXAdsManager::OnBannerAdLoadFailedEvent(const sdk::AdError&) {
  ReportAd(GAAdAction::FailedShow, GAAdType::Banner, "Banner");
  eng::Log::Info("Load Banner Failed! {}", bannerAppid);
}

void MAXAdsManager::OnBannerAdClickedEvent(const sdk::AdInfo&) {
  ReportAd(GAAdAction::Clicked, GAAdType::Banner, "Banner");
}

void MAXAdsManager::OnBannerAdRevenuePaidEvent(const sdk::AdInfo&) {
  ToClockReport([](AdsClockReport& panel) { panel.setBannerTime(); });
}
void MAXAdsManager::OnBannerAdExpandedEvent(const sdk::AdInfo&) {}
void MAXAdsManager::OnBannerAdCollapsedEvent(const sdk::AdInfo&) {}

// --- Connectivity ----------------------------------------------------------------------------

eng::Routine MAXAdsManager::CheckInternetConnection(std::function<void(bool)> syncResult) {
  // The limit is 5 s per attempt. In the web build a failed first attempt is followed by a second
  // with its own limit, so the answer can take about 10 s.
  auto request = std::make_unique<HttpHeadRequest>(connectivityUrl, 5L);
  while (!request->done()) co_await eng::NextFrame{};
  // Only a 200 counts as online: a 204 or a redirect answer gives false, as do a timeout and an
  // address that cannot be reached. Both values are meaningful only after done().
  const bool online = !request->networkError() && request->responseCode() == 200;
  // Released before the callback, so the request is not held for as long as the callback runs.
  request.reset();
  if (syncResult) syncResult(online);
}
