#pragma once
// What a visible object looks like, as plain data: a primitive shape, its size in local units
// (centred on the object) and a colour. The renderer draws these; headless runs ignore them.
#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/game_object.h"

namespace eng {

enum class MeshShape { Box, Sphere, Capsule, Cylinder, Quad, Ring };

// The look of one visual, kept apart from the component so that builders and level data can
// hold and copy it (and give it defaults of their own) before any object exists.
struct MeshVisualDef {
  MeshShape shape = MeshShape::Box;
  glm::vec3 size{1.0f};    // box extents; sphere/capsule/cylinder: x = diameter, y = height
  glm::vec3 offset{0.0f};  // local offset of the shape's centre
  glm::vec4 color{1.0f};   // RGBA as it should look on screen (display colour, not linear)
  bool castShadow = false; // blob shadow under moving things
  // Above 0: stacked things read one by one. The shape is drawn a shade darker when its parent
  // sits an odd number of these steps up from its own parent (every other item of a stack).
  float shadeStep = 0.0f;
};

class MeshVisual : public Component, public MeshVisualDef {
 public:
  // Adds a visual that looks like `def` to `go`.
  static MeshVisual* Add(GameObject& go, const MeshVisualDef& def) {
    auto* v = go.AddComponent<MeshVisual>();
    static_cast<MeshVisualDef&>(*v) = def;
    return v;
  }
};

}  // namespace eng
