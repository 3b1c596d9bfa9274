/*
 * Holds the steps shared by the pay zones: finding a carrier with money, taking one item off it,
 * pausing between items and reporting the payment. These are free functions without state of their
 * own; the zone passes in its cool-down and its running totals. The zone does its own bookkeeping,
 * as TakeOneItem changes no paid amount.
 */
#include "gameplay/pay_zone.h"

#include <fmt/format.h>

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "gameplay/carrier_tags.h"
#include "gameplay/i_carryer.h"
#include "framework/level_events.h"

namespace payzone {

// Amounts count in hundreds: paid 3 of price 10 reads "$300/1000".
std::string Label(int32_t paid, int32_t price) { return fmt::format("${}00/{}00", paid, price); }

ICarryer* PayingCarrier(const eng::Collider& other) {
  if (!IsCarrierTag(other.gameObject())) return nullptr;
  auto* carryer = other.gameObject().GetComponent<ICarryer>();
  if (carryer == nullptr || carryer->Empty(ItemType::Money)) return nullptr;
  return carryer;
}

// The item leaves the carrier's stack at once and then flies to the origin of moneyPos, where it
// is destroyed.
void TakeOneItem(ICarryer& carrier, eng::Transform* moneyPos) {
  eng::Transform* item = carrier.PutDown(ItemType::Money);
  if (item == nullptr) return;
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
  // The last subtraction usually ends below zero; the exact 0 marks the zone as ready again.
  coolDown = 0.0f;
}

// Stands for one item, hence the amount of 1. A payer without the staff tag is recorded as the
// player.
void RaisePaid(eng::Component& zone, const eng::GameObject& payer, EventPayTarget into, int32_t node, int32_t area,
               int32_t paid, int32_t price) {
  LevelEvent event;
  event.kind = LevelEventKind::ItemPaid;
  event.by = payer.CompareTag(kStaffTag) ? EventCarrier::Helper : EventCarrier::Player;
  event.into = into;
  event.node = node;
  event.area = area;
  event.amount = 1;
  event.paid = paid;
  event.price = price;
  event.source = &zone;
  event.at = zone.transform().position();
  LevelEvents::Add(event);
}

}  // namespace payzone
