#include "ads/reward_ready.h"

#include "engine/button.h"
#include "engine/game_object.h"

namespace {

// A scene without an ads manager has no rewarded ad to offer.
bool Ready() {
  BaseAdsManager* ads = BaseAdsManager::INSTANCE.get();
  return ads != nullptr && ads->RewardedAdsIsReady();
}

}  // namespace

void RewardReady::Start() {
  if (auto* button = GetComponent<eng::Button>()) button->interactable = false;
}

void RewardReady::Update() {
  if (count >= 90) {
    count = 0;
    if (auto* button = GetComponent<eng::Button>()) button->interactable = Ready();
  } else {
    ++count;
  }
}
