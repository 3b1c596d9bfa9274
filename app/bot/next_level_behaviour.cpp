#include "bot/next_level_behaviour.h"

#include "engine/button.h"
#include "engine/engine.h"
#include "engine/ui.h"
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
  // Something on top (the upgrade panel, opened while the reward of an ad came in) takes the
  // tap: leave the button until the other behaviours have cleared the way.
  if (eng::Engine::Get().overlay().ButtonAt(intent.tapPoint) != button) return std::nullopt;
  intent.label = "click the next-level button";

  return intent;
}

bool NextLevelBehaviour::HasWork(const BotContext& context) const { return context.world.NextLevelButton() != nullptr; }

}  // namespace bot
