#include "gameplay/joystick.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/transform.h"

void Joystick::Start() { _isPress = false; }

void Joystick::ShowHide(bool state) {
  if (center) center->gameObject().SetActive(state);
  if (knob) knob->gameObject().SetActive(state);
}

void Joystick::Update() {
  const glm::vec2 p = eng::Input::pointerPosition();
  if (eng::Input::GetPointerDown()) {
    openJoystick = true;
    start = p;
    if (knob) knob->SetScreenPosition(p);
    if (center) center->SetScreenPosition(p);
    _isPress = true;
  } else if (eng::Input::GetPointer()) {
    // The drag goes on below.
  } else if (eng::Input::GetPointerUp()) {
    direction = glm::vec2(0.0f);
    _isPress = false;
  }

  if (!_isPress || !center || !knob) {
    direction = glm::vec2(0.0f);
    return;
  }

  // The parents' rectangles are found once: moving the knob changes no size anywhere and no
  // place above the knob, so every step below sees the same rectangles as a walk of its own.
  // The base and the knob usually share their parent: then it is one rectangle.
  const eng::Rect centerParent = center->parentRect();
  const eng::Transform* centerUp = center->transform().parent();
  const eng::Rect knobParent =
      centerUp != nullptr && centerUp == knob->transform().parent() ? centerParent : knob->parentRect();
  const glm::vec2 base = center->ScreenPositionIn(centerParent);
  knob->SetScreenPositionIn(p, knobParent);
  glm::vec2 offset = knob->ScreenPositionIn(knobParent) - base;
  const float r = center->RectIn(centerParent).size.x * range;
  if (glm::length(offset) > r) offset = glm::normalize(offset) * r;
  knob->SetScreenPositionIn(base + offset, knobParent);

  const glm::vec2 d = knob->ScreenPositionIn(knobParent) - base;
  const float len = glm::length(d);
  direction = len > kDeadLength ? d / len : glm::vec2(0.0f);

  if (!openJoystick) direction = glm::vec2(0.0f);
}
