#include "gameplay/buy_area_controller.h"

#include <fmt/format.h>

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "gameplay/carrier_tags.h"
#include "gameplay/i_carryer.h"

std::string BuyAreaController::Label(int32_t paid, int32_t price) { return fmt::format("${}00/{}00", paid, price); }

void BuyAreaController::Awake() {
  if (text) text->text = fmt::format("$0/{}00", cost);
}

void BuyAreaController::OnDisable() {
  // Deactivation stops the cool-down routine mid-count; a zone shown again must not stay closed.
  coolDown = 0.0f;
}

void BuyAreaController::OnTriggerStay(eng::Collider& other) {
  if (coolDown != 0.0f) return;
  if (spend >= cost) return;
  if (!IsCarrierTag(other.gameObject())) return;
  auto* carryer = other.gameObject().GetComponent<ICarryer>();
  if (carryer == nullptr || carryer->Empty(ItemType::Money)) return;

  if (eng::Transform* item = carryer->PutDown(ItemType::Money)) {
    item->SetParent(moneyPos, true);
    eng::Ref<eng::GameObject> flying(&item->gameObject());
    eng::Tweens::LocalMove(*item, glm::vec3(0.0f), kFlightSeconds).OnComplete([flying] {
      eng::Object::Destroy(flying.get());
    });
  }
  StartRoutine(CoolDown(), "CoolDown");
  ++spend;
  if (text) text->text = Label(spend, cost);
  if (spend >= cost) unlock.Invoke();
}

eng::Routine BuyAreaController::CoolDown() {
  coolDown = kCoolDownSeconds;
  while (coolDown > 0.0f) {
    coolDown -= eng::Time::deltaTime();
    co_await eng::NextFrame{};
  }
  coolDown = 0.0f;
}
