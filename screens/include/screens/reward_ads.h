#pragma once
// The upgrade panel's way to the rewarded ads. The ads layer installs its request here once its
// manager exists (a call of BaseAdsManager::INSTANCE->ShowRewardAds with the Upgrade reward);
// until then, and whenever no ads manager is installed, an ad purchase logs a warning and
// changes nothing.
#include <functional>

namespace screens {

// Shows a rewarded ad; runs onRewarded on the main thread only if the reward is granted.
using RewardAdsRequest = std::function<void(std::function<void()> onRewarded)>;

// Installs (or, with an empty request, removes) the ads manager's request.
void SetUpgradeRewardAds(RewardAdsRequest request);
bool HasUpgradeRewardAds();

// Asks for a rewarded ad for an upgrade.
void ShowUpgradeRewardAds(std::function<void()> onRewarded);

}  // namespace screens
