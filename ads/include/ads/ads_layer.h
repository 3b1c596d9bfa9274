#pragma once
// Start-up of the advertising layer, where the boot scene will create it: the network and the
// analytics SDK start afresh (as in a new process), then the persistent objects are created in
// the order the layer needs them: the main-thread callback queue, the "CountDown" overlay, and
// the ads manager (whose creation hook starts everything else).
//
// The SDK key comes from $STACKYARD_ADS_SDK_KEY, else from the boot scene's data
// (resources "Boot/MAXAdsManager": SDK_KEY_STR, the four ad unit ids, connectivityUrl); it is
// never logged.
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
  struct Options {
    sdk::AdProfile profile;
    uint64_t seed = 1;
  };
  // Creates the layer in the running engine; returns its ads manager.
  static MAXAdsManager* Install(const Options& options);
  // The shipped profile (assets/ads_profile.json), or the built-in defaults with a warning.
  static sdk::AdProfile DefaultProfile();
  static eng::GameObject* BuildCountDown();
};
