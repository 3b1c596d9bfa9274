#pragma once
// An item lying in the world or carried: it shows the one visual of its kind. Templates carry
// all three visuals switched off.
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "gameplay/item_type.h"

class MoneyController : public eng::Component {
 public:
  eng::Ref<eng::GameObject> money;
  eng::Ref<eng::GameObject> diamond;
  eng::Ref<eng::GameObject> hotdog;

  // Switches on the visual of that kind; an unknown kind switches on none.
  void Creat(ItemType itemType);
};
