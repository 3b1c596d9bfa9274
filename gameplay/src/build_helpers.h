#pragma once
// The small steps every gameplay scene builder takes (prefabs.cpp, level_builder.cpp): a new
// object placed under its parent, a yaw about world up, a visual, a trigger standing on the
// ground with its marking. Private to the gameplay library.
#include <glm/gtc/quaternion.hpp>

#include <string_view>

#include "engine/collider.h"
#include "engine/game_object.h"
#include "engine/mesh_visual.h"
#include "engine/transform.h"

namespace build {

// Zone markings lie a hair above the ground so they do not fight with it.
inline constexpr float kMarkingHeight = 0.01f;

inline glm::quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)); }

// A new object under `parent` (the scene root when null) at a local position and yaw.
inline eng::GameObject* Child(eng::Transform* parent, std::string_view name, glm::vec3 localPosition = glm::vec3(0.0f),
                              float yaw = 0.0f) {
  eng::GameObject* go = eng::GameObject::Create(name);
  if (parent) go->transform().SetParent(parent, false);
  go->transform().SetLocalPosition(localPosition);
  go->transform().SetLocalRotation(Yaw(yaw));
  return go;
}
inline eng::GameObject* Child(eng::GameObject& parent, std::string_view name, glm::vec3 localPosition = glm::vec3(0.0f)) {
  return Child(&parent.transform(), name, localPosition);
}

inline eng::MeshVisual* Visual(eng::GameObject& go, eng::MeshShape shape, glm::vec3 size, glm::vec4 color,
                               glm::vec3 offset = glm::vec3(0.0f)) {
  return eng::MeshVisual::Add(go, {.shape = shape, .size = size, .offset = offset, .color = color});
}

inline eng::BoxCollider* SolidBox(eng::GameObject& go, glm::vec3 size, glm::vec3 center) {
  auto* box = go.AddComponent<eng::BoxCollider>();
  box->size = size;
  box->center = center;
  return box;
}

// A trigger box standing on the ground, its footprint marked by a flat quad.
inline eng::BoxCollider* GroundTrigger(eng::GameObject& go, glm::vec3 size, glm::vec4 color,
                                       glm::vec3 offset = glm::vec3(0.0f)) {
  eng::BoxCollider* box = SolidBox(go, size, offset + glm::vec3(0.0f, size.y * 0.5f, 0.0f));
  box->set_isTrigger(true);
  Visual(go, eng::MeshShape::Quad, glm::vec3(size.x, 0.0f, size.z), color, offset + glm::vec3(0.0f, kMarkingHeight, 0.0f));
  return box;
}

}  // namespace build
