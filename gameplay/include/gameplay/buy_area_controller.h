#pragma once
// An area pay zone: while a carrier stands in its trigger volume it takes the carried money one
// item per cool-down, flies each item into the zone, counts it on its label, and fires its
// unlock callbacks once when the price is paid. Prices and paid amounts count items; labels show
// 100 units per item.
#include <cstdint>
#include <string>

#include "engine/collider.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/text.h"
#include "framework/action.h"

class BuyAreaController : public eng::Component {
 public:
  int32_t spend = 0;                   // items paid so far; not saved
  eng::Transform* moneyPos = nullptr;  // where paid items fly to
  int32_t cost = 0;                    // price in items
  eng::Ref<eng::Text> text;            // price label
  ActionList<> unlock;                 // fired once when spend reaches cost
  float coolDown = 0.0f;               // 0 means ready
  // The node and area it sells, set by its area; -1 for a zone of no area (a loose zone).
  int32_t nodeID = -1;
  int32_t areaID = -1;

  void Unlock(Action<> action) { unlock.Add(std::move(action)); }
  // The price is paid (a zone of price 0 never fires, so it is never paid).
  bool IsPaid() const { return cost > 0 && spend >= cost; }
  eng::Routine CoolDown();

 public:
  // Engine hooks; public, as the engine reads which ones a class overrides.
  void Awake() override;
  void OnTriggerStay(eng::Collider& other) override;
  void OnDisable() override;
};
