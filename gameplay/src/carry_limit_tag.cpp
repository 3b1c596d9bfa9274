/*
 * Shows a text while the player's money has reached a positive limit and keeps it kClearance above
 * the top of the carried stack.
 */
#include "gameplay/carry_limit_tag.h"

#include "engine/game_object.h"
#include "gameplay/player_controller.h"

void CarryLimitTag::Update() {
  PlayerController* player = carrier.get();
  eng::Text* text = label.get();
  if (!player || !text) return;
  // A moneyMax of 0 never counts as full.
  const bool full = player->moneyMax > 0 && player->GetMoney() >= player->moneyMax;
  // An empty text is not drawn.
  text->text = full ? kText : "";
  if (full && player->carryMoney)
    text->transform().SetLocalPosition(player->carryMoney->localPosition() +
        glm::vec3(0.0f, static_cast<float>(player->GetMoney()) * PlayerController::kStackSpacing + kClearance, 0.0f));
}
