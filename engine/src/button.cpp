#include "engine/button.h"

#include "engine/game_object.h"

namespace eng {

void Button::ClickedEvent::Invoke() const {
  const std::vector<std::function<void()>> snapshot = listeners_;
  for (const auto& fn : snapshot)
    if (fn) fn();
}

bool Button::IsInteractable() const {
  const GameObject& go = gameObject();
  return interactable && enabled() && go.activeInHierarchy() && !go.pendingDestroy();
}

glm::vec4 Button::tint() const {
  // Pressed and disabled darken the graphic; disabled also fades it.
  if (!interactable) return {0.784f, 0.784f, 0.784f, 0.5f};
  if (pressed_) return {0.784f, 0.784f, 0.784f, 1.0f};
  return glm::vec4(1.0f);
}

}  // namespace eng
