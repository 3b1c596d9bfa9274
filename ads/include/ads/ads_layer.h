#pragma once
// Start-up of the advertising layer, where the boot scene will create it: the network and the
// analytics SDK start afresh (as in a new process), then the persistent objects are created in
// the order the layer needs them: the main-thread callback queue, the "CountDown" overlay, and
// the ads manager (whose creation hook starts everything else).
//
// The ads manager's own values (its object's name, the four ad unit ids, the SDK key and the
// connectivity address) are the boot scene's (assets/scenes/boot.json, "adsManager"; the key from
// the environment variable it names, see screens/boot_file.h), set before its creation hook runs;
// its empty ad unit ids then take the settings asset's. The key is never logged; without one the
// network refuses to start and the game plays without ads.
//
// The overlay's layout, as the forced timer reads it by child index:
//   CountDown (full screen, persistent)
//     Overlay (child 0, hidden until the countdown)
//       Fill (child 0): Image, radial fill
//       Label (child 1)
//         Disc (child 0): Image
//         Seconds (child 1): Text
#include <cstdint>
#include <optional>
#include <string>

#include "sdk/ad_profile.h"

class MAXAdsManager;
namespace eng {
class GameObject;
}

class AdsLayer {
 public:
  // The manager's scene object's values; the game fills them from the boot scene's file.
  struct ManagerValues {
    std::string name = "MAXAdsManager";
    std::string interstitialId, rewardedId, bannerId, appOpenId;
    std::string sdkKey;
    std::string sdkKeyEnv = "STACKYARD_ADS_SDK_KEY";  // named in the warning when the key is missing
    std::string connectivityUrl = "https://www.example.com/";
  };
  struct Options {
    sdk::AdProfile profile;
    uint64_t seed = 1;
    ManagerValues manager;
  };
  // Creates the layer in the running engine; returns its ads manager.
  static MAXAdsManager* Install(const Options& options);
  // The shipped profile (assets/ads_profile.json), or the built-in defaults with a warning.
  static sdk::AdProfile DefaultProfile();
  static eng::GameObject* BuildCountDown();
};
