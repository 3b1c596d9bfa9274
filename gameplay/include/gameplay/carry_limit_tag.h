#pragma once
// The tags over the carried money stack: "MAX" while it is at the carry limit, so a player sees
// why the piles stop jumping onto the stack, and the count ("×80") once the stack holds more
// than it draws (carrying::kDrawnStackItems). Both stay pinned just over the drawn stack's top.
// Presentation only: it reads the carrier, never changes it.
#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/text.h"

class PlayerController;

class CarryLimitTag : public eng::Component {
 public:
  static constexpr const char* kText = "MAX";
  // Above the top item of the stack.
  static constexpr float kClearance = 0.45f;
  // The count sits over the top item, and "MAX" this much higher when both show.
  static constexpr float kLineHeight = 0.75f;

  eng::Ref<PlayerController> carrier;
  eng::Ref<eng::Text> label;  // on a child of the carrier, beside the stack's anchor
  eng::Ref<eng::Text> count;  // likewise; may be missing

  // "×N", or nothing while every item of the stack is drawn.
  static std::string CountText(int64_t carried);

  void Update() override;
};
