#pragma once
// Keeps the reward button on its object enabled only while the ads manager has a rewarded ad
// ready, asking every 91 frames: disabled from the first frame until the first poll.
#include <cstdint>

#include "ads/base_ads_manager.h"
#include "engine/component.h"

class RewardReady : public eng::Component {
 public:
  // Set per scene object; the component does not read it.
  BaseAdsManager::RewardType type = BaseAdsManager::RewardType::Null;
  int32_t count = 0;

  void Start() override;
  void Update() override;
};
