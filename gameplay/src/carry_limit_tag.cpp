/*
 * Places a count and a full-load text just above the stack on a player's back, and redraws them
 * after a change in what they show.
 */
#include "gameplay/carry_limit_tag.h"

#include <algorithm>

#include "engine/game_object.h"
#include "gameplay/carrying.h"
#include "gameplay/player_controller.h"

std::string CarryLimitTag::CountText(int64_t carried) {
  if (carried <= static_cast<int64_t>(carrying::kDrawnStackItems)) return {};
  return "\u00d7" + std::to_string(carried);
}

void CarryLimitTag::Update() {
  PlayerController* player = carrier.get();
  eng::Text* text = label.get();
  if (!player || !text) return;
  const int64_t carried = player->GetMoney();
  const bool full = player->moneyMax > 0 && carried >= player->moneyMax;
  // The carried amount can exceed the items drawn, so the height stops growing at
  // kDrawnStackItems; a negative amount becomes 0 before the cast to unsigned.
  const size_t drawn = std::min(static_cast<size_t>(std::max<int64_t>(carried, 0)), carrying::kDrawnStackItems);
  const glm::vec3 top = (player->carryMoney ? player->carryMoney->localPosition() : glm::vec3(0.0f)) +
                        glm::vec3(0.0f, static_cast<float>(drawn) * PlayerController::kStackSpacing + kClearance, 0.0f);
  eng::Text* counter = count.get();
  const Shown now{carried, full, top, text, counter};
  if (shown_ == now) return;
  shown_ = now;
  // Stays 0 when no count is shown, so the full-load text then takes the place of the count.
  float above = 0.0f;
  if (eng::Text* n = counter) {
    // An empty text is not drawn.
    n->text = CountText(carried);
    if (!n->text.empty()) {
      n->transform().SetLocalPosition(top);
      above = kLineHeight;
    }
  }
  text->text = full ? kText : "";
  if (full) text->transform().SetLocalPosition(top + glm::vec3(0.0f, above, 0.0f));
}
