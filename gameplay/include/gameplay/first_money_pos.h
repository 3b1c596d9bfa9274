#pragma once
// A starter money spot: it holds one money item from the level's start, hands it to a carrier
// the moment one steps on it (no cool-down), and waits for its manager to refill it.
#include <string>

#include "engine/collider.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"

class FirstMoneyAreaController;

class FirstMoneyPos : public eng::Component {
 public:
  eng::Ref<FirstMoneyAreaController> firstMoneyAreaController;
  // Resource path of the item template (it carries a MoneyController).
  std::string moneyModle;
  // The item most recently placed here.
  eng::Ref<eng::GameObject> money;
  // Given away; waiting for a refill.
  bool empty = false;

  // Places a new item on the spot.
  void Creat();

 public:
  // Engine hooks; public, as the engine reads which ones a class overrides.
  void Start() override;
  void OnTriggerStay(eng::Collider& other) override;
};
