#pragma once
// One row of the upgrade panel: the level label, the next level's effect, the price label, and
// either the money button (the player can pay the next level), the ad button (the player cannot)
// or the max marker.
#include <cstdint>
#include <string>

#include "engine/button.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/text.h"

class UpgradeBar : public eng::Component {
 public:
  static constexpr glm::vec4 kAffordableColor{1.0f, 1.0f, 1.0f, 1.0f};
  static constexpr glm::vec4 kTooDearColor{1.0f, 0.0f, 0.0f, 1.0f};

  eng::Ref<eng::Button> coinUp;  // buy the next level with money
  eng::Ref<eng::Button> adsUp;   // buy the next level by watching a rewarded ad
  eng::Ref<eng::GameObject> max; // shown at the highest level
  eng::Ref<eng::Text> levelText;
  eng::Ref<eng::Text> costText;  // the price on the money button
  eng::Ref<eng::Text> effectText;  // what the next level gives; written by the panel
  std::string title;  // the row's name, as messages write it
  // Base price in money items. Set per scene object for the player rows; the panel sets it from
  // the first node at each opening for the staff and coin rows.
  int32_t baseCost = 0;
  int32_t level = 0;  // the level the row last showed

  // Items the next level costs: baseCost x (level + 1).
  int64_t Price() const { return PriceFor(baseCost, level); }
  // The price rule of every row: the next level after `current` at base price `base`.
  // In 64 bits: a level file may set any 32-bit base and top level, and their product must not
  // wrap round to a price the player could pay.
  static int64_t PriceFor(int32_t base, int32_t current) { return int64_t{base} * (int64_t{current} + 1); }

  // Records the level; the label reads "Lv." + level, level 0 too (a new player sees where a
  // row starts).
  void ReFreshText(int32_t newLevel);
  // Money button or ad button for the carried money, or the max marker at the top level.
  void RefreshButton();
  void SetBase(int32_t cost) { baseCost = cost; }
  // Takes the next level's price from the player's money stack.
  void UseMoney();

  // A price of p items as the labels show it: "1500" for 15.
  static std::string PriceText(int64_t items);
};
