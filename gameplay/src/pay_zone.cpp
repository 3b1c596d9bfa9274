/*
 * Shared steps for zones that take money from a carrier. PayingCarrier filters out whoever has
 * none, TakeOneItem flies one item to the zone and destroys it on arrival, and CoolDown counts the
 * owner's timer down frame by frame.
 */
#include "gameplay/pay_zone.h"

#include <fmt/format.h>

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "gameplay/carrier_tags.h"
#include "gameplay/i_carryer.h"

namespace payzone {

// Paid 3 of price 10 reads "$300/1000".
std::string Label(int32_t paid, int32_t price) { return fmt::format("${}00/{}00", paid, price); }

ICarryer* PayingCarrier(const eng::Collider& other) {
  if (!IsCarrierTag(other.gameObject())) return nullptr;
  auto* carryer = other.gameObject().GetComponent<ICarryer>();
  if (carryer == nullptr || carryer->Empty(ItemType::Money)) return nullptr;
  return carryer;
}

void TakeOneItem(ICarryer& carrier, eng::Transform* moneyPos) {
  eng::Transform* item = carrier.PutDown(ItemType::Money);
  if (item == nullptr) return;
  // With moneyPos as parent, the tween's local zero is the position of moneyPos itself.
  item->SetParent(moneyPos, true);
  eng::Ref<eng::GameObject> flying(&item->gameObject());
  eng::Tweens::LocalMove(*item, glm::vec3(0.0f), kFlightSeconds).OnComplete([flying] {
    eng::Object::Destroy(flying.get());
  });
}

// `coolDown` belongs to the component that owns the routine, which stops it before it goes.
eng::Routine CoolDown(float& coolDown) {
  coolDown = kCoolDownSeconds;
  while (coolDown > 0.0f) {
    coolDown -= eng::Time::deltaTime();
    co_await eng::NextFrame{};
  }
  coolDown = 0.0f;
}

}  // namespace payzone
