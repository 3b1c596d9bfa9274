#pragma once
// Bobs a guide arrow's model up and down over its target, so it reads as a pointer rather than a
// post. Only the model child moves; the arrow object stays where the guide placed it.
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/transform.h"

class ArrowBob : public eng::Component {
 public:
  static constexpr float kAmplitude = 0.25f;  // units
  static constexpr float kHertz = 1.2f;

  eng::Transform* model = nullptr;  // a child of the arrow
  float restHeight = 0.0f;          // the model's local height at rest

  void Update() override;
};
