#pragma once
// The view a frame is drawn with: the scene's main camera when it has one, otherwise a stand-in
// that looks down on the player (or the origin) the way the game's follow camera does. Labels
// and the 3D pass both project through these matrices, so a label sits exactly on its object.
#include <glm/glm.hpp>

namespace eng {
class Camera;
}

namespace app::render {

struct SceneView {
  glm::mat4 view{1.0f};        // world to camera space (camera looks down its -Z)
  glm::mat4 projection{1.0f};  // camera space to clip space
  glm::mat4 viewProjection{1.0f};
  glm::vec3 eye{0.0f};
  glm::vec2 viewport{1.0f};    // pixels
  float nearClip = 0.3f;
  float farClip = 1000.0f;

  // The camera's own matrices (Camera::worldToCameraMatrix, Camera::projectionMatrix).
  static SceneView FromCamera(const eng::Camera& camera, glm::vec2 viewport);
  // Fixed offset and angle above and behind the focus, looking along +Z (screen up is world +Z).
  static SceneView LookingDownOn(glm::vec3 focus, glm::vec2 viewport);

  // Pixels from the bottom-left corner (as eng::Camera::WorldToScreenPoint), z the distance in
  // front of the camera; a point behind the camera has z <= 0.
  glm::vec3 WorldToScreen(const glm::vec3& world) const;
};

}  // namespace app::render
