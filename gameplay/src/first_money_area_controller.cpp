/*
 * Queues emptied money spots and refills a random one whenever a countdown runs out; the countdown
 * ticks only while the queue holds something.
 */
#include "gameplay/first_money_area_controller.h"

#include "engine/random.h"
#include "engine/time.h"
#include "gameplay/first_money_pos.h"

void FirstMoneyAreaController::SetEmpty(FirstMoneyPos* firstMoneyPos) { EmptyList.emplace_back(firstMoneyPos); }

void FirstMoneyAreaController::Update() {
  if (EmptyList.empty()) return;
  countDown -= eng::Time::deltaTime();
  if (countDown < 0.0f) {
    countDown = kRefillSeconds;
    Creat();
  }
}

void FirstMoneyAreaController::Creat() {
  if (EmptyList.empty()) return;
  const int32_t index = eng::Random::Range(0, static_cast<int32_t>(EmptyList.size()));
  FirstMoneyPos* spot = EmptyList[static_cast<size_t>(index)].get();
  if (spot) spot->Creat();
  // The entry goes even if its spot is null, so it cannot be drawn again.
  EmptyList.erase(EmptyList.begin() + index);
}
