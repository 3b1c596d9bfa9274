#pragma once
// Refills a set of starter money spots: one emptied spot a second, chosen at random.
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"

class FirstMoneyPos;

class FirstMoneyAreaController : public eng::Component {
 public:
  static constexpr float kRefillSeconds = 1.0f;

  // Spots waiting for a refill, in the order they were emptied.
  std::vector<eng::Ref<FirstMoneyPos>> EmptyList;
  float countDown = kRefillSeconds;

  void SetEmpty(FirstMoneyPos* firstMoneyPos);
  // Refills one random spot of EmptyList.
  void Creat();

 public:
  // Engine hooks; public, as the engine reads which ones a class overrides.
  void Update() override;
};
