#pragma once
// One thing that happened in the level during a frame, as the component that made it happen
// tells it. A flat record: every kind fills the fields listed beside it and leaves the others
// at their defaults, so the buffer is one array of plain values and raising an event never
// allocates.
#include <glm/glm.hpp>

#include <cstdint>

#include "engine/component.h"
#include "engine/ref.h"

enum class LevelEventKind : uint8_t {
  AreaBought,     // node, area, source (the AreaController), at
  NodeFinished,   // node, source (the NodeController), at
  LevelFinished,  // the next-level screen opened; at (the player, when there is one)
  ItemMade,       // a generator put an item on its pile: source (the MoneyCreater), at
  ItemPicked,     // by, source (the carrier), at (the carrier)
  ItemPaid,       // by, into, node, area, amount (items), paid and price (the zone's), source (the zone), at
  UpgradeBought,  // upgrade, level (the new one), withAd
  HelperHired,    // node, level (the helper's index in its node), source (the StaffController), at
  AdShown,        // ad
  AdClosed,       // ad, rewarded (the viewer earned the reward)
  GuideStepDone,  // level (the step's index)
};

// Who carried the item.
enum class EventCarrier : uint8_t { None, Player, Helper };
// What a pay zone sells.
enum class EventPayTarget : uint8_t { Zone, Area, Node };
// The upgrade panel's rows.
enum class EventUpgrade : uint8_t { MoveSpeed, CollectSpeed, Carry, Staff, Coin };
// Full-screen ads.
enum class EventAd : uint8_t { Interstitial, Rewarded, AppOpen };

struct LevelEvent {
  LevelEventKind kind = LevelEventKind::ItemMade;
  EventCarrier by = EventCarrier::None;
  EventPayTarget into = EventPayTarget::Zone;
  EventUpgrade upgrade = EventUpgrade::MoveSpeed;
  EventAd ad = EventAd::Interstitial;
  bool withAd = false;
  bool rewarded = false;
  int32_t node = -1;
  int32_t area = -1;
  int32_t level = 0;
  int32_t amount = 0;
  int32_t paid = 0;
  int32_t price = 0;
  // A handle, not a pointer: readers run after the frame's deferred destroys.
  eng::Ref<eng::Component> source;
  glm::vec3 at{0.0f};
};
