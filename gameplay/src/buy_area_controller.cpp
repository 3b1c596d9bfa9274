/*
 * Takes items one at a time from a carrier standing in the zone, spaced by `coolDown`, and invokes
 * `unlock` when `spend` reaches `cost`.
 */
#include "gameplay/buy_area_controller.h"

#include "gameplay/pay_zone.h"

void BuyAreaController::Awake() {
  // Each item reads as a hundred on the label: a `cost` of 5 shows "$0/500".
  if (text) text->text = "$0/" + std::to_string(cost) + "00";
}

void BuyAreaController::OnDisable() {
  // Deactivation stops the cool-down routine mid-count; a zone shown again must not stay closed.
  coolDown = 0.0f;
}

void BuyAreaController::OnTriggerStay(eng::Collider& other) {
  if (coolDown != 0.0f) return;
  if (spend >= cost) return;
  ICarryer* carryer = payzone::PayingCarrier(other);
  if (carryer == nullptr) return;

  payzone::TakeOneItem(*carryer, moneyPos);
  StartRoutine(CoolDown(), "CoolDown");
  ++spend;
  if (text) text->text = payzone::Label(spend, cost);
  payzone::RaisePaid(*this, other.gameObject(), areaID >= 0 ? EventPayTarget::Area : EventPayTarget::Zone, nodeID,
                     areaID, spend, cost);
  // Later calls return at the price check above.
  if (spend >= cost) unlock.Invoke();
}

eng::Routine BuyAreaController::CoolDown() { return payzone::CoolDown(coolDown); }
