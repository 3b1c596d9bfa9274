/*
 * Keeps the list of woken cameras and converts points between world, viewport and screen. The way
 * out goes through the view and projection matrices; the way back scales by the field of view or
 * orthographic size directly. In both directions z is the distance along the camera's forward
 * axis, not a depth-buffer value, so a result of WorldToScreenPoint can be passed to
 * ScreenToWorldPoint.
 */
#include "engine/camera.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/app_info.h"
#include "engine/game_object.h"
#include "engine/transform.h"

namespace eng {

namespace {
// Cameras in the order they woke. Only one engine exists at a time and every camera leaves
// the list when destroyed, so the list never holds another engine's cameras.
std::vector<Camera*>& Cameras() {
  static std::vector<Camera*> list;
  return list;
}
}  // namespace

Camera::~Camera() {
  // Covers a camera destroyed without OnDestroy, which would otherwise leave a dangling pointer in
  // the list.
  if (!registered_) return;
  auto& v = Cameras();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void Camera::Awake() {
  if (registered_) return;
  Cameras().push_back(this);
  registered_ = true;
}

void Camera::OnDestroy() {
  if (!registered_) return;
  auto& v = Cameras();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  registered_ = false;
}

Camera* Camera::main() {
  // With several usable main cameras, the one that woke first wins.
  for (Camera* c : Cameras())
    if (c->isActiveAndEnabled() && !c->gameObject().pendingDestroy() && c->CompareTag("MainCamera")) return c;
  return nullptr;
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }
float Camera::aspect() const {
  // A height of 0 counts as 1, which avoids a division by zero.
  return static_cast<float>(pixelWidth()) / static_cast<float>(std::max(1, pixelHeight()));
}

glm::mat4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  glm::mat4 camToWorld = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  // Transforms look along +Z but the projection expects -Z, so z is flipped: a point 5 units ahead
  // gets z = -5. The object's own scale is left out of the view.
  return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(camToWorld);
}

glm::mat4 Camera::projectionMatrix() const {
  const float a = aspect();
  // orthographicSize is half the visible height: size 5 at aspect 2 shows 20 by 10 units.
  if (orthographic)
    return glm::ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize,
                      nearClipPlane, farClipPlane);
  return glm::perspective(glm::radians(fieldOfView), a, nearClipPlane, farClipPlane);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  const Transform& t = transform();
  glm::vec4 clip = projectionMatrix() * worldToCameraMatrix() * glm::vec4(world, 1.0f);
  float depth = glm::dot(world - t.position(), t.forward());
  // In perspective, w is negative behind the camera and mirrors x and y; callers can tell such
  // points by their negative depth.
  float w = clip.w;
  if (std::abs(w) < 1e-12f) w = w < 0 ? -1e-12f : 1e-12f;  // a point in the camera's plane
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, depth};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  glm::vec3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  const Transform& t = transform();
  const float nx = screen.x / static_cast<float>(pixelWidth()) * 2.0f - 1.0f;
  const float ny = screen.y / static_cast<float>(pixelHeight()) * 2.0f - 1.0f;
  const float a = aspect();
  glm::vec3 local;
  if (orthographic) {
    local = {nx * orthographicSize * a, ny * orthographicSize, screen.z};
  } else {
    // At 90 degrees tanHalf is 1, so with aspect 2 and depth 10 the right edge lies 20 units from
    // the axis.
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    local = {nx * tanHalf * a * screen.z, ny * tanHalf * screen.z, screen.z};
  }
  return t.position() + t.rotation() * local;
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
  const Transform& t = transform();
  glm::vec3 onNear = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
  if (orthographic) return {onNear, t.forward()};
  // Perspective rays fan out from the camera's position. The near plane must be above 0, or this
  // difference has no length to normalize.
  return {onNear, glm::normalize(onNear - t.position())};
}

}  // namespace eng
