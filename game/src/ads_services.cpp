/*
 * Joins the front-ends to the ads layer and the ad network. The options are first turned into a
 * PreparedAds, so a bad file stops the installation before any scene is set; StartAds later takes
 * that result, resets the network and installs the manager. The other functions pass commands on
 * or copy the network's and the manager's present figures into plain structs, and keep no state
 * here.
 */
#include <string>

#include "ads/ads_layer.h"
#include "ads/max_ads_manager.h"
#include "game/game.h"
#include "sdk/ad_network.h"
#include "sdk/game_analytics.h"
#include "services.h"

namespace game {

// With ads off no file is read, so a bad path cannot fail the installation; the seed is still
// kept, because StartAds resets the network with it either way.
std::optional<PreparedAds> PrepareAds(const AdsOptions& options, std::string* error) {
  PreparedAds ads;
  ads.enabled = options.enabled;
  ads.layer.seed = options.seed;
  if (!options.enabled) return ads;
  if (options.profileFile.empty()) {
    ads.layer.profile = AdsLayer::DefaultProfile();
  } else {
    std::string why;
    std::optional<sdk::AdProfile> profile = sdk::LoadAdProfile(options.profileFile, &why);
    if (!profile) {
      if (error) *error = "ad network profile " + why;
      return std::nullopt;
    }
    ads.layer.profile = std::move(*profile);
  }
  if (!options.remoteConfigFile.empty()) {
    std::string why;
    ads.remoteConfig = sdk::LoadRemoteConfig(options.remoteConfigFile, &why);
    if (!ads.remoteConfig) {
      if (error) *error = "remote configuration " + why;
      return std::nullopt;
    }
  }
  return ads;
}

MAXAdsManager* StartAds(const PreparedAds& ads, const AdsManagerSettings& manager) {
  // The network forgets the last game's handlers and figures even when ads are off.
  sdk::AdNetwork::Instance().Reset({}, ads.layer.seed);
  if (!ads.enabled) return nullptr;
  AdsLayer::Options layer = ads.layer;
  layer.manager = {manager.name,     manager.interstitialId, manager.rewardedId,     manager.bannerId,
                   manager.appOpenId, manager.sdkKey,         manager.sdkKeyEnv,      manager.connectivityUrl};
  MAXAdsManager* installed = AdsLayer::Install(layer);
  // PrepareAds has already read the values, so a bad file cannot turn up at this point.
  if (ads.remoteConfig) sdk::GameAnalytics::Instance().SetRemoteConfigs(*ads.remoteConfig);
  return installed;
}

bool ReloadRemoteConfig(const std::string& path, std::string* error) {
  std::string why;
  if (sdk::GameAnalytics::Instance().LoadRemoteConfigs(path, &why)) return true;
  if (error) *error = "remote configuration " + why;
  return false;
}

void StartForcedInterstitials() {
  // With no ads manager, as when ads are off, the call does nothing.
  if (BaseAdsManager* ads = BaseAdsManager::INSTANCE.get()) ads->ShowForceInterstitial();
}

std::optional<AdOnScreen> AdShowing() {
  std::optional<sdk::AdNetwork::Showing> ad = sdk::AdNetwork::Instance().CurrentAd();
  if (!ad) return std::nullopt;
  return AdOnScreen{std::string(sdk::AdKindName(ad->kind)), ad->length, ad->elapsed};
}

void CloseAd() { sdk::AdNetwork::Instance().CloseCurrentAd(); }

std::optional<BannerOnScreen> BannerShowing() {
  const sdk::AdNetwork::BannerState& b = sdk::AdNetwork::Instance().banner();
  // All three flags are needed: a banner that was created but has not loaded yet, or was hidden
  // again, gives nothing to draw.
  if (!b.created || !b.loaded || !b.shown) return std::nullopt;
  return BannerOnScreen{b.position == sdk::BannerPosition::TopCenter,
                        glm::vec4(b.color[0], b.color[1], b.color[2], b.color[3])};
}

GateFigures LevelChangeInterstitials() {
  // INSTANCE is held as the base type, and the gate's counters belong to MAXAdsManager; without
  // such a manager the figures are zeros.
  auto* ads = dynamic_cast<MAXAdsManager*>(BaseAdsManager::INSTANCE.get());
  if (ads == nullptr) return {};
  return {ads->gatedRequests(), ads->gatedShown()};
}

RewardFigures RewardedAdFigures() {
  RewardFigures figures;
  // The shows come from the network and the rest from the manager, so without a manager the shows
  // are still told and the others stay 0.
  figures.shows = sdk::AdNetwork::Instance().stats(sdk::AdKind::Rewarded).shows;
  if (auto* ads = dynamic_cast<MAXAdsManager*>(BaseAdsManager::INSTANCE.get())) {
    figures.granted = ads->rewardsGranted();
    figures.duplicatesIgnored = ads->duplicateRewardsIgnored();
    figures.straysIgnored = ads->strayRewardsIgnored();
  }
  return figures;
}

std::vector<AdKindFigures> AdFigures() {
  std::vector<AdKindFigures> out;
  for (sdk::AdKind k : {sdk::AdKind::Interstitial, sdk::AdKind::Rewarded, sdk::AdKind::Banner, sdk::AdKind::AppOpen}) {
    const sdk::KindStats& s = sdk::AdNetwork::Instance().stats(k);
    // s.rewards counts the network's raw reward events; the rewards really granted are in
    // RewardedAdFigures.
    out.push_back({std::string(sdk::AdKindName(k)), s.requests, s.fills, s.shows, s.failures, s.rewards, s.revenue});
  }
  return out;
}

}  // namespace game
