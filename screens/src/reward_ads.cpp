#include "screens/reward_ads.h"

#include <utility>

#include "engine/log.h"

namespace screens {

namespace {

RewardAdsRequest& Installed() {
  static RewardAdsRequest request;
  return request;
}

}  // namespace

void SetUpgradeRewardAds(RewardAdsRequest request) { Installed() = std::move(request); }

bool HasUpgradeRewardAds() { return static_cast<bool>(Installed()); }

void ShowUpgradeRewardAds(std::function<void()> onRewarded) {
  // A copy, so a request that reinstalls itself does not pull the rug from under this call.
  const RewardAdsRequest request = Installed();
  if (!request) {
    eng::Log::Warning("no ads manager: the rewarded ad for the upgrade is skipped");
    return;
  }
  request(std::move(onRewarded));
}

}  // namespace screens
