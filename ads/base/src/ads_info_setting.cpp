#include "ads/ads_info_setting.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/json_site.h"
#include "engine/log.h"

namespace {

using eng::JsonSite;
using nlohmann::json;
using namespace eng::reader;

// Seconds of the cool-downs and the app-open window: well past any sensible value, and within
// what a float and the whole-second texts of the remote update hold.
constexpr double kMaxAssetSeconds = AdsInfoSetting::kMaxSeconds;

// A number of the wrong kind is an error; one out of range is brought into 0..kMaxAssetSeconds with
// a warning, so that one slip in the asset does not cost the ad unit ids beside it.
void Seconds(const json& j, const JsonSite& site, const char* key, float& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  const JsonSite at = site.Key(key);
  if (!it->is_number()) Fail(at, fmt::format("expected seconds from 0 to {}, got {}", kMaxAssetSeconds, Shown(*it)));
  const double v = it->get<double>();
  const double fitted = std::clamp(v, 0.0, kMaxAssetSeconds);
  if (fitted != v)
    eng::Log::Warning("{}", at.Message(fmt::format("{} is out of range 0..{}: using {}", Shown(*it), kMaxAssetSeconds, fitted)));
  out = static_cast<float>(fitted);
}

AdsInfoSetting ReadSetting(const json& j, const std::string& file) {
  const JsonSite site(file, "");
  RequireObject(j, site);
  AdsInfoSetting s;
  Read(j, site, "bannerId", s.bannerId);
  Read(j, site, "interstitialId", s.interstitialId);
  Read(j, site, "rewardId", s.rewardId);
  Read(j, site, "appOpenId", s.appOpenId);
  Seconds(j, site, "interstitialAdsCd", s.interstitialAdsCd);
  Seconds(j, site, "forceAdsCd", s.forceAdsCd);
  Read(j, site, "needAppOpenAdsProtection", s.needAppOpenAdsProtection);
  Seconds(j, site, "appOpenAdsProtectionCd", s.appOpenAdsProtectionCd);
  Read(j, site, "noRewardAd", s.noRewardAd);
  Read(j, site, "topBanner", s.topBanner);
  return s;
}

}  // namespace

std::optional<AdsInfoSetting> AdsInfoSetting::FromJson(const json& j, std::string* error, const std::string& file) {
  try {
    return ReadSetting(j, file);
  } catch (const eng::ReadError& bad) {
    if (error) *error = bad.what();
    return std::nullopt;
  }
}

std::optional<AdsInfoSetting> AdsInfoSetting::FromText(std::string_view text, std::string* error,
                                                       const std::string& file) {
  return ReadText<AdsInfoSetting>(text, file, error, ReadSetting);
}
