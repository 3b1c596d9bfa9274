#include "render/scene_view.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

#include "engine/camera.h"
#include "engine/transform.h"

namespace app::render {
namespace {

// The stand-in camera: 50 degrees down, 21 units from the focus, a narrowish lens, like the
// follow cameras of phone idle games.
constexpr float kFallbackPitchDegrees = 50.0f;
constexpr float kFallbackDistance = 21.0f;
constexpr float kFallbackFov = 42.0f;

}  // namespace

SceneView SceneView::FromCamera(const eng::Camera& camera, glm::vec2 viewport) {
  SceneView v;
  v.view = camera.worldToCameraMatrix();
  v.projection = camera.projectionMatrix();
  v.viewProjection = v.projection * v.view;
  v.eye = camera.transform().position();
  v.viewport = viewport;
  v.nearClip = camera.nearClipPlane;
  v.farClip = camera.farClipPlane;
  return v;
}

SceneView SceneView::LookingDownOn(glm::vec3 focus, glm::vec2 viewport) {
  SceneView v;
  const float pitch = glm::radians(kFallbackPitchDegrees);
  const glm::vec3 offset{0.0f, std::sin(pitch) * kFallbackDistance, -std::cos(pitch) * kFallbackDistance};
  v.eye = focus + offset;
  v.view = glm::lookAt(v.eye, focus, glm::vec3(0.0f, 1.0f, 0.0f));
  // lookAt is right-handed: looking along +Z puts world +X on the screen's left. Mirror x so
  // that world +X is screen right, as with the engine's cameras.
  v.view = glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f)) * v.view;
  const float aspect = viewport.x / (viewport.y > 0 ? viewport.y : 1.0f);
  v.projection = glm::perspective(glm::radians(kFallbackFov), aspect, v.nearClip, v.farClip);
  v.viewProjection = v.projection * v.view;
  v.viewport = viewport;
  return v;
}

glm::vec3 SceneView::WorldToScreen(const glm::vec3& world) const {
  const glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
  const float depth = -(view * glm::vec4(world, 1.0f)).z;
  float w = clip.w;
  if (std::abs(w) < 1e-12f) w = w < 0 ? -1e-12f : 1e-12f;
  return {(clip.x / w * 0.5f + 0.5f) * viewport.x, (clip.y / w * 0.5f + 0.5f) * viewport.y, depth};
}

}  // namespace app::render
