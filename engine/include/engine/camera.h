#pragma once
// A camera on a scene object: the view looks along the object's +Z with +Y up and +X to the
// right of the screen. Screen points are in pixels from the bottom-left corner (as the pointer
// is), with z the distance in front of the camera along its view direction. The renderer draws
// with projectionMatrix() * worldToCameraMatrix(), so what it shows and what these projections
// compute agree.
#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/physics.h"

namespace eng {

class Camera : public Component {
 public:
  ~Camera() override;

  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view's height, world units

  // The first active, enabled camera whose object has the tag "MainCamera"; nullptr if none.
  static Camera* main();

  // The screen's size (Screen::width / height).
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  // Camera space follows the graphics convention: it looks down its -Z.
  glm::mat4 worldToCameraMatrix() const;
  glm::mat4 projectionMatrix() const;

  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  // x and y from 0 to 1 across the view, z as for screen points.
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  // From the near plane through the pixel.
  Ray ScreenPointToRay(const glm::vec2& screen) const;

  void Awake() override;
  void OnDestroy() override;

 private:
  bool registered_ = false;
};

}  // namespace eng
