#pragma once
// The ads settings asset, resources "Tarn/AdsSetting" (assets/resources/Tarn/AdsSetting.json).
// Every key is optional and takes the constructor default:
//
//   bannerId, interstitialId, rewardId, appOpenId   texts, ad unit ids; ""
//   interstitialAdsCd         seconds 0..1e7, seeds INTER_ADS (the level-change gate); 30
//   forceAdsCd                seconds 0..1e7, seeds FORCE_ADS (the forced interstitial period); 60
//   needAppOpenAdsProtection  the boot screen ends the app-open window at its hand-over; false
//   appOpenAdsProtectionCd    seconds 0..1e7 of the boot screen's app-open window; 5
//   noRewardAd                rewarded ads are not set up at start-up; false
//   topBanner                 the banner sits at the top centre (else the bottom centre); false
//
// A key of the wrong kind is an error naming the file and the key (engine/json_site.h); the
// asset is then not loaded at all. Seconds out of range are brought into it with a warning, and
// the rest of the asset is kept.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

struct AdsInfoSetting {
  std::string bannerId;
  std::string interstitialId;
  std::string rewardId;
  std::string appOpenId;
  float interstitialAdsCd = 30.0f;
  float forceAdsCd = 60.0f;
  bool needAppOpenAdsProtection = false;
  float appOpenAdsProtectionCd = 5.0f;
  bool noRewardAd = false;
  bool topBanner = false;

  // Read from parsed JSON (what Resources::Load expects) or from text (fuzzing, tests); `file`
  // names the asset in messages.
  static std::optional<AdsInfoSetting> FromJson(const nlohmann::json& j, std::string* error,
                                                const std::string& file = kResourcePath);
  static std::optional<AdsInfoSetting> FromText(std::string_view text, std::string* error,
                                                const std::string& file = kResourcePath);

  static constexpr const char* kResourcePath = "Tarn/AdsSetting";
  // The longest of its seconds, and of the remote tuning seconds that replace them.
  static constexpr double kMaxSeconds = 1e7;
};
