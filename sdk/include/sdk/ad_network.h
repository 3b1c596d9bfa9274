#pragma once
// The ad network stand-in: the operations and events of a mediation SDK, for four ad kinds,
// behaving as its profile says (sdk/ad_profile.h).
//
// Rules:
// - Time is the network's own: Tick(unscaled frame time) advances loads, shown ads and the
//   initialise latency, so ads keep running while the game stands still at time scale 0.
// - Every outcome that needs chance (fill, click, reward) is drawn when the operation is asked
//   for, from a source seeded by Reset: the same seed, profile and calls give the same events.
// - Events reach the game from Tick, in the order they arose; those that arise while Tick
//   delivers (a load asked for by a handler) wait for the next Tick. The reward event alone is
//   raised on the network's worker thread. With the profile's "in-step" delivery Tick waits for
//   it, so it lands at the same point of the frame in every run; with "any-moment" it is handed
//   to the worker without waiting, before the ad's close, with it or after it (see
//   ad_profile.h), and its handlers run beside the main thread. Reset waits for the worker.
// - Only one full-screen ad shows at a time. A show of a unit with nothing loaded, or while
//   another ad covers the screen, is a display failure, as a real network reports it.
// - The SDK key is kept, never logged or handed out.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/random.h"
#include "sdk/ad_profile.h"
#include "sdk/event.h"
#include "sdk/worker_thread.h"

namespace sdk {

struct AdInfo {
  std::string adUnitIdentifier;
  AdKind kind = AdKind::Interstitial;
  std::string networkName = "SimNetwork";
  double revenue = 0;
};

struct AdError {
  ErrorCode code = ErrorCode::Unspecified;
  std::string message;
};

struct Reward {
  std::string label = "coins";
  int amount = 1;
};

// Passed with the initialised event; the game does not look at it.
struct SdkConfiguration {
  std::string countryCode = "US";
};

enum class BannerPosition { TopCenter, BottomCenter };

struct KindEvents {
  Event<std::string, AdInfo> loaded;
  Event<std::string, AdError> loadFailed;
  Event<std::string, AdInfo> displayed;
  Event<std::string, AdInfo> clicked;
  Event<std::string, AdInfo> hidden;
  Event<std::string, AdError, AdInfo> displayFailed;
  Event<std::string, AdInfo> revenuePaid;
  Event<std::string, Reward, AdInfo> rewardReceived;  // rewarded ads, on the worker thread
  Event<std::string, AdInfo> expanded;                // banners
  Event<std::string, AdInfo> collapsed;

  void Clear();
};

// What the network did for one ad kind, for the headless report.
struct KindStats {
  uint64_t requests = 0;  // loads asked for
  uint64_t fills = 0;     // loads that filled
  uint64_t shows = 0;     // impressions
  uint64_t failures = 0;  // failed loads and failed shows
  uint64_t rewards = 0;   // reward events raised (handed to the worker), strays and repeats included
  double revenue = 0;
};

class AdNetwork {
 public:
  AdNetwork();
  // The process's network, as a platform SDK is one per app.
  static AdNetwork& Instance();

  // Forgets units, handlers, queued events and figures; starts over on this profile and seed.
  void Reset(AdProfile profile, uint64_t seed);
  const AdProfile& profile() const { return profile_; }

  // --- Start-up ---
  void SetSdkKey(std::string key) { sdkKey_ = std::move(key); }
  static bool IsValidSdkKey(std::string_view key);
  bool IsInitialized() const { return initialized_; }
  // Raises `initialized` after the profile's latency (never, if the profile says so or the key
  // is not valid).
  void InitializeSdk();
  Event<SdkConfiguration> initialized;

  // --- Ad units ---
  KindEvents& events(AdKind kind) { return events_[static_cast<int>(kind)]; }
  void Load(AdKind kind, const std::string& unit);
  bool IsReady(AdKind kind, const std::string& unit) const;
  void Show(AdKind kind, const std::string& unit);

  // --- Banner ---
  void CreateBanner(const std::string& unit, BannerPosition position);
  void SetBannerBackgroundColor(const std::string& unit, float r, float g, float b, float a);
  void ShowBanner(const std::string& unit);
  void HideBanner(const std::string& unit);

  // Every impression's revenue, whatever the kind (the analytics SDK subscribes here).
  Event<AdInfo> impressionRevenue;

  // --- Driving it ---
  void Tick(float unscaledDeltaTime);

  // What covers the screen, for the front-ends.
  struct Showing {
    AdKind kind = AdKind::Interstitial;
    std::string unit;
    float length = 0;
    float elapsed = 0;
  };
  std::optional<Showing> CurrentAd() const;
  // The viewer's close button: the ad closes now; a rewarded ad closed before its end earns
  // nothing.
  void CloseCurrentAd();

  struct BannerState {
    bool created = false;
    bool loaded = false;
    bool shown = false;
    BannerPosition position = BannerPosition::BottomCenter;
    std::string unit;
    float color[4] = {0, 0, 0, 1};
  };
  const BannerState& banner() const { return banner_; }
  const KindStats& stats(AdKind kind) const { return stats_[static_cast<int>(kind)]; }
  std::thread::id workerId() const { return worker_.id(); }
  // Returns once every event handed to the worker has been raised (tests that need a reward's
  // hand-over before the next frame; Reset does it too).
  void WaitForWorker() { worker_.Drain(); }
  // Counts Reset calls: a subscriber can tell that its handlers were dropped.
  uint64_t generation() const { return generation_; }

 private:
  enum class UnitState { Idle, Loading, Loaded, Showing };
  struct Unit {
    UnitState state = UnitState::Idle;
    float timer = 0;     // loading: seconds left; showing: seconds shown
    bool fills = false;  // the load in flight will fill
    std::string failMessage;
    // The show in progress.
    float length = 0;
    float clickAt = -1;
    float closeAt = -1;  // the viewer closes early
    bool clicked = false;
    int rewards = 1;     // reward events to raise
    bool rewardAfterHidden = false;
    // Any-moment delivery: each reward's moment, in seconds since the show began; those past
    // `length` come after the close.
    std::vector<float> rewardAt;
  };
  // A reward that comes after its ad closed (any-moment delivery), due at network time `due`.
  struct LateReward {
    AdKind kind = AdKind::Rewarded;
    std::string unit;
    float due = 0;
  };
  using Key = std::pair<int, std::string>;

  // Consumes one scripted step of this fault for this kind, if the script's next such step
  // applies; the step found, or nothing.
  std::optional<ScriptStep> TakeFault(AdKind kind, std::initializer_list<Fault> faults);
  bool Chance(float rate);
  AdInfo InfoOf(AdKind kind, const std::string& unit, double revenue = 0) const;
  void Queue(std::function<void()> event, bool onWorker = false);
  // Queues the reward event of `unit` for the worker, counted now.
  void QueueReward(AdKind kind, const std::string& unit);
  void DrawRewardMoments(Unit& u, bool afterHiddenOnly);
  void EndShow(AdKind kind, const std::string& unit, Unit& u, bool completed);
  void Impression(AdKind kind, const std::string& unit);
  void TickBanner(float dt);

  AdProfile profile_;
  eng::Pcg32 random_;
  std::string sdkKey_;
  bool initializing_ = false;
  bool initialized_ = false;
  float initTimer_ = 0;
  float clock_ = 0;  // network time since Reset
  std::vector<LateReward> late_;
  KindEvents events_[kAdKinds];
  KindStats stats_[kAdKinds];
  std::map<Key, Unit> units_;
  std::optional<Key> showing_;
  std::vector<ScriptStep> script_;  // what is left of the profile's script
  struct Queued {
    std::function<void()> raise;
    bool onWorker = false;
  };
  std::vector<Queued> queue_;
  BannerState banner_;
  float bannerTimer_ = 0;
  bool bannerImpression_ = false;
  uint64_t generation_ = 0;
  // Last: destroyed first, so no job outlives what it raises.
  WorkerThread worker_;
};

// Drives the process's network once a frame, after the frame updates; the ads layer puts it on
// its persistent object.
class AdNetworkPump : public eng::Component {
 public:
  void LateUpdate() override;
};

}  // namespace sdk
