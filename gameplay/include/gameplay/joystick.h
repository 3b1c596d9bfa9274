#pragma once
// The floating joystick of the screen overlay: a press anywhere puts the base and the knob under
// the pointer, dragging moves the knob within a radius of the base, and the unit direction from
// base to knob is published for the player to walk by. Overlay positions are screen pixels, the
// same as pointer positions, so the pointer is assigned to the knob directly.
#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/rect_transform.h"
#include "engine/ref.h"

class Joystick : public eng::Component {
 public:
  // Shorter offsets than this count as no direction.
  static constexpr float kDeadLength = 0.00001f;

  eng::Ref<eng::RectTransform> center;  // the base; its width sets the knob radius
  eng::Ref<eng::RectTransform> knob;
  float range = 0.5f;  // knob radius as a fraction of the base's width
  bool fixedJoystick = false;  // stored only

  // Screen axes; unit length while steering, zero otherwise. One for the whole program.
  static inline glm::vec2 direction{0.0f};

  glm::vec2 start{0.0f};  // pointer position of the last press; stored only
  bool openJoystick = true;

  // Ends the press in progress; a pointer still held does not steer until pressed anew.
  void ExitPress() { _isPress = false; }
  // Shows or hides the base and the knob.
  void ShowHide(bool state);

  bool isPressed() const { return _isPress; }

 public:
  // Engine hooks; public, as the engine reads which ones a class overrides.
  void Start() override;
  void Update() override;

 private:
  bool _isPress = false;
};
