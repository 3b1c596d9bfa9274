#pragma once
// How the simulated ad network behaves: read from a JSON profile (`--ads-profile FILE`; the
// default is assets/ads_profile.json). Every key is optional and takes the default below.
//
//   initLatency          seconds (unscaled) from initialise to the initialised event; 0..3600; 0.5
//   initNeverCompletes   the initialised event never comes; false
//   interstitial, rewarded, banner, appOpen: one object per ad kind, each with
//     fillRate           chance that a load fills, 0..1; 1
//     loadLatency        seconds from load to loaded / load failed; 0..3600; 1
//     adLength           seconds a shown full-screen ad lasts (a banner: seconds between two
//                        impressions while shown); above 0, at most 3600; 5 (banner 30)
//     clickRate          chance that the viewer clicks a shown ad, 0..1; 0
//     revenue            revenue of one impression, >= 0; 0.01
//     rewardRate         rewarded only: chance that the viewer earns the reward, 0..1; 1
//   rewardDelivery       how the reward event reaches the game, on the network's own thread:
//                        "in-step" (default): raised when the ad completes, while the network's
//                        Tick waits for it, so a run is the same every time;
//                        "any-moment": handed to the thread without waiting, at a moment drawn per
//                        reward: before the ad closes, with its close, within a second after it,
//                        or up to rewardLateBy seconds after it (by then a scene change may have
//                        destroyed whatever asked for the ad), as a real SDK's thread may deliver
//                        it; "before-close", "at-close", "after-close", "late": the same, always
//                        at that one moment
//   rewardLateBy         seconds (unscaled) after the close the latest reward may come, any-moment
//                        only; 0..3600; 8
//   script               faults, consumed in order, each by the operation it names:
//     { "kind": <kind>, "fault": <fault>, "count": n (>= 1, default 1),
//       "message": text (load-fail), "code": <error code name> (show-fail) }
//     faults: "load-fail" (the next n loads of the kind fail), "show-fail" (the next n shows
//     fail with the code), and for rewarded shows "reward-after-hidden", "reward-twice",
//     "reward-never", "close-before-reward", "stray-events" (a hidden and a reward event for
//     an ad unit that is not loaded arrive with the next show).
//
// A bad profile is an error that names the file, the key's JSON path and what was expected
// (engine/json_site.h); nothing is half-read. No wait or ad lasts more than an hour.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

enum class AdKind : int32_t { Interstitial = 0, Rewarded = 1, Banner = 2, AppOpen = 3 };
inline constexpr int kAdKinds = 4;
// "interstitial", "rewarded", "banner", "appOpen": the profile's keys.
std::string_view AdKindName(AdKind kind);

// Error codes as a mediation SDK reports them.
enum class ErrorCode : int32_t {
  Unspecified = -1,
  NoFill = 204,
  AdLoadFailed = -5001,
  NetworkError = -1000,
  FullscreenAdAlreadyShowing = -23,
  FullscreenAdNotReady = -24,
  DontKeepActivitiesEnabled = -5602,
};
std::string_view ErrorCodeName(ErrorCode code);
std::optional<ErrorCode> ErrorCodeNamed(std::string_view name);

enum class Fault { LoadFail, ShowFail, RewardAfterHidden, RewardTwice, RewardNever, CloseBeforeReward, StrayEvents };

struct KindProfile {
  float fillRate = 1.0f;
  float loadLatency = 1.0f;
  float adLength = 5.0f;
  float clickRate = 0.0f;
  double revenue = 0.01;
  float rewardRate = 1.0f;
};

struct ScriptStep {
  AdKind kind = AdKind::Interstitial;
  Fault fault = Fault::LoadFail;
  int count = 1;
  std::string message = "No fill";
  ErrorCode code = ErrorCode::Unspecified;
};

// AnyMoment draws one of the four moments that follow it for each reward.
enum class RewardDelivery { InStep, AnyMoment, BeforeClose, AtClose, AfterClose, Late };

struct AdProfile {
  float initLatency = 0.5f;
  bool initNeverCompletes = false;
  RewardDelivery rewardDelivery = RewardDelivery::InStep;
  float rewardLateBy = 8.0f;
  KindProfile kinds[kAdKinds] = {{}, {}, {1.0f, 1.0f, 30.0f, 0.0f, 0.01, 1.0f}, {}};
  std::vector<ScriptStep> script;

  const KindProfile& of(AdKind k) const { return kinds[static_cast<int>(k)]; }
};

// The profile in `text`, read as the file `file`; nullopt with *error set
// ("ads_profile.json: /script/2/count: expected an integer of at least 1, got 0").
std::optional<AdProfile> ReadAdProfile(std::string_view text, std::string* error,
                                       const std::string& file = "ad profile");
// The profile in a file of at most eng::kMaxStoredFileBytes.
std::optional<AdProfile> LoadAdProfile(const std::string& path, std::string* error);

}  // namespace sdk
