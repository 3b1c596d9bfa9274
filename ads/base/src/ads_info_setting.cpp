/*
 * Turns the settings JSON into a filled AdsInfoSetting or an error text. FromText parses the text
 * and hands the result to FromJson, which fills a local setting key by key through the three typed
 * readers. A reader leaves the default when its key is absent and throws Bad at the first wrong
 * value; FromJson catches it, so a half-read setting never reaches the caller.
 */
#include "ads/ads_info_setting.h"

#include <fmt/format.h>

#include <cmath>

namespace {

using nlohmann::json;

struct Bad {
  std::string what;
};

void Text(const json& j, const char* key, std::string& out) {
  if (!j.contains(key)) return;
  if (!j.at(key).is_string()) throw Bad{fmt::format("{}: expected a text, found {}", key, j.at(key).dump())};
  out = j.at(key).get<std::string>();
}

void Seconds(const json& j, const char* key, float& out) {
  if (!j.contains(key)) return;
  const json& v = j.at(key);
  // is_number comes first, because get<double> on a text would throw nlohmann's own exception,
  // which the catch of Bad does not take. Both ends pass: 0 and 10000000 are accepted, -1 is
  // refused.
  if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0 || v.get<double>() > 1e7)
    throw Bad{fmt::format("{}: expected seconds from 0 to 10000000, found {}", key, v.dump())};
  out = v.get<float>();
}

void Switch(const json& j, const char* key, bool& out) {
  if (!j.contains(key)) return;
  if (!j.at(key).is_boolean()) throw Bad{fmt::format("{}: expected true or false, found {}", key, j.at(key).dump())};
  out = j.at(key).get<bool>();
}

}  // namespace

std::optional<AdsInfoSetting> AdsInfoSetting::FromJson(const json& j, std::string* error) {
  try {
    if (!j.is_object()) throw Bad{"expected an object of settings"};
    AdsInfoSetting s;
    Text(j, "bannerId", s.bannerId);
    Text(j, "interstitialId", s.interstitialId);
    Text(j, "rewardId", s.rewardId);
    Text(j, "appOpenId", s.appOpenId);
    Seconds(j, "interstitialAdsCd", s.interstitialAdsCd);
    Seconds(j, "forceAdsCd", s.forceAdsCd);
    Switch(j, "needAppOpenAdsProtection", s.needAppOpenAdsProtection);
    Seconds(j, "appOpenAdsProtectionCd", s.appOpenAdsProtectionCd);
    Switch(j, "noRewardAd", s.noRewardAd);
    Switch(j, "topBanner", s.topBanner);
    return s;
  } catch (const Bad& bad) {
    if (error) *error = bad.what;
    return std::nullopt;
  }
}

std::optional<AdsInfoSetting> AdsInfoSetting::FromText(std::string_view text, std::string* error) {
  // With exceptions off, a syntax error comes back as a discarded value.
  json j = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) {
    if (error) *error = "not valid JSON";
    return std::nullopt;
  }
  return FromJson(j, error);
}
