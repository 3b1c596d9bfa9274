#pragma once
// A generator's pick-up zone: while a carrier stands in its trigger volume it hands over the
// generator's newest item, one per collect pause.
#include "engine/collider.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"

class MoneyCreater;

class MoneyAreaController : public eng::Component {
 public:
  eng::Ref<MoneyCreater> moneyCreater;
  // Seconds left before the next hand-over; exactly 0 means ready.
  float coolDown = 0.0f;

  void LevelUp(int level);
  eng::Routine CoolDown();

 public:
  // Engine hooks; public, as the engine reads which ones a class overrides.
  void OnTriggerStay(eng::Collider& other) override;
  void OnDisable() override;
};
