#include "bot/next_level_behaviour.h"

#include "engine/button.h"
#include "engine/game_object.h"
#include "engine/rect_transform.h"

namespace bot {

std::optional<Intent> NextLevelBehaviour::Decide(const BotContext& context) {
  eng::Button* button = context.world.NextLevelButton();
  if (button == nullptr || !button->IsInteractable()) return std::nullopt;
  auto* rect = button->GetComponent<eng::RectTransform>();
  if (rect == nullptr) return std::nullopt;
  Intent intent;
  intent.kind = Intent::Kind::Tap;
  intent.key = button;
  intent.tapPoint = BotWorld::CenterOf(*rect);
  intent.label = "click the next-level button";
  return intent;
}

bool NextLevelBehaviour::HasWork(const BotContext& context) const { return context.world.NextLevelButton() != nullptr; }

}  // namespace bot
