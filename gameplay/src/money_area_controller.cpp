#include "gameplay/money_area_controller.h"

#include "engine/game_object.h"
#include "engine/time.h"
#include "gameplay/carrier_tags.h"
#include "gameplay/i_carryer.h"
#include "gameplay/level_manager.h"
#include "gameplay/money_creater.h"

void MoneyAreaController::LevelUp(int level) {
  if (moneyCreater) moneyCreater->LevelUp(level);
}

void MoneyAreaController::OnTriggerStay(eng::Collider& other) {
  if (coolDown != 0.0f) return;
  MoneyCreater* creater = moneyCreater.get();
  if (creater == nullptr || creater->Empty()) return;
  if (!IsCarrierTag(other.gameObject())) return;
  auto* carryer = other.gameObject().GetComponent<ICarryer>();
  if (carryer == nullptr) return;
  const ItemType kind = creater->GetItemType();
  if (carryer->Max(kind)) return;
  carryer->PickUp(kind, creater->Pick());
  StartRoutine(CoolDown(), "CoolDown");
}

void MoneyAreaController::OnDisable() {
  // Deactivation stops the cool-down routine mid-count; without this the zone would stay
  // closed for good once switched on again.
  coolDown = 0.0f;
}

eng::Routine MoneyAreaController::CoolDown() {
  LevelManager* level = LevelManager::Instance();
  coolDown = level ? level->carrySpeed : 0.0f;
  // The first subtraction happens at once, inside the physics step that started the routine.
  while (coolDown > 0.0f) {
    coolDown -= eng::Time::deltaTime();
    co_await eng::NextFrame{};
  }
  coolDown = 0.0f;
}
