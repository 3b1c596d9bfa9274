#pragma once
// What the area and next-node pay zones share: which carrier may pay, how one paid item leaves
// the carrier and flies in, the cool-down between items, and the price label. The two zones
// differ only in whose price and paid amount they count.
#include <cstdint>
#include <string>

#include "engine/collider.h"
#include "engine/routine.h"
#include "engine/transform.h"
#include "framework/level_event.h"

class ICarryer;

namespace payzone {

inline constexpr float kCoolDownSeconds = 0.05f;
inline constexpr float kFlightSeconds = 0.5f;

// "$100/2500" for one item paid of a price of 25.
std::string Label(int32_t paid, int32_t price);
// The carrier on the collider's object when it is tagged "Player" or "Staff" and carries money;
// nullptr otherwise.
ICarryer* PayingCarrier(const eng::Collider& other);
// Takes the carrier's top money item, parents it to moneyPos and flies it to its origin, where
// it is destroyed.
void TakeOneItem(ICarryer& carrier, eng::Transform* moneyPos);
// The cool-down routine: counts `coolDown` (a field of the zone that runs the routine) down by
// frame time from 0.05 s, then leaves it at exactly 0.
eng::Routine CoolDown(float& coolDown);
// Tells the level's event stream that `zone` took one item from the carrier on `payer`'s object,
// which brings the zone's count to `paid` of `price`.
void RaisePaid(eng::Component& zone, const eng::GameObject& payer, EventPayTarget into, int32_t node, int32_t area,
               int32_t paid, int32_t price);

}  // namespace payzone
