#pragma once
// "MAX" floating over the carried money stack while it is at the carry limit, so a player sees
// why the piles stop jumping onto the stack. Presentation only: it reads the carrier, never
// changes it.
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/text.h"

class PlayerController;

class CarryLimitTag : public eng::Component {
 public:
  static constexpr const char* kText = "MAX";
  // Above the top item of the stack.
  static constexpr float kClearance = 0.45f;

  eng::Ref<PlayerController> carrier;
  eng::Ref<eng::Text> label;  // on a child of the carrier, beside the stack's anchor

  void Update() override;
};
