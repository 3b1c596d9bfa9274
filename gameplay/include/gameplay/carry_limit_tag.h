#pragma once
// The tags over the carried money stack: "MAX" while it is at the carry limit, so a player sees
// why the piles stop jumping onto the stack, and the count ("×80") once the stack holds more
// than it draws (carrying::kDrawnStackItems). Both stay pinned just over the drawn stack's top.
// Presentation only: it reads the carrier, never changes it.
#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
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

 private:
  // What the tags were last set from: they change only when this does, so a steady stack costs
  // a compare a frame instead of a formatted text.
  struct Shown {
    int64_t carried = 0;
    bool full = false;
    glm::vec3 top{0.0f};
    const eng::Text* label = nullptr;
    const eng::Text* count = nullptr;
    bool operator==(const Shown&) const = default;
  };
  std::optional<Shown> shown_;
};
