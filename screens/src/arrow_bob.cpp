/*
 * Moves an arrow's model up and down on a sine of engine time, between restHeight and restHeight +
 * kAmplitude.
 */
#include "screens/arrow_bob.h"

#include <glm/gtc/constants.hpp>

#include <cmath>

#include "engine/time.h"

void ArrowBob::Update() {
  if (!model) return;
  const float phase = glm::two_pi<float>() * kHertz * eng::Time::time();
  glm::vec3 p = model->localPosition();
  p.y = restHeight + kAmplitude * (0.5f + 0.5f * std::sin(phase));
  model->SetLocalPosition(p);
}
