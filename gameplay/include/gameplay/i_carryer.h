#pragma once
#include "gameplay/item_type.h"

namespace eng {
class Transform;
}

// The carrier contract every zone talks to. Zones find it on the object of the collider that
// stands in their trigger volume.
class ICarryer {
 public:
  virtual ~ICarryer() = default;

  // The stack of that kind is full (true for an unknown kind).
  virtual bool Max(ItemType itemType) = 0;
  // No item of that kind is carried (true for an unknown kind).
  virtual bool Empty(ItemType itemType) = 0;
  // Hands an item (its object's transform) to the carrier.
  virtual void PickUp(ItemType itemType, eng::Transform* item) = 0;
  // Takes the top item of that kind off; the caller owns it from then on. The stack must not be
  // empty (test Empty first); nullptr for an unknown kind.
  virtual eng::Transform* PutDown(ItemType itemType) = 0;
};
