#pragma once
// Reads what is visible from the engine's objects, once per frame, into plain lists the GPU
// passes consume: mesh instances grouped by mesh (colour travels per instance, so every item of
// one shape is one instanced draw), blob shadows, and world-anchored labels. No GL here, so
// tests can look at exactly what would be drawn.
//
// Fills: a ring on an object that also carries an Image (a world image, as the upgrade zone's
// progress ring) shows only the part the image's fill amount says, growing clockwise from the top.
//
// Characters: an object with an Animator gets a pose. Its whole subtree leans forward with the
// walk blend "InputMagnitude" (pivoting at the feet), and a capsule on the object itself is drawn
// as a body with a head (unless the object has a child named "Head" drawing its own).
#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/mesh_visual.h"

namespace eng {
class Engine;
class GameObject;
class ParticleSystem;
class Text;
class Transform;
}  // namespace eng

namespace app::render {

// A mesh of the cache: the shape, and for capsules the height-to-diameter ratio in twentieths
// (a capsule cannot be stretched from one unit mesh without squashing its caps), for rings the
// part shown in kRingSteps-ths (0: all of it).
inline constexpr int32_t kRingSteps = 64;
struct MeshKey {
  eng::MeshShape shape = eng::MeshShape::Box;
  int32_t variant = 0;
  friend bool operator==(const MeshKey&, const MeshKey&) = default;
};

struct MeshInstance {
  glm::mat4 model{1.0f};
  glm::vec4 color{1.0f};  // RGBA as shown on the screen (the shaders light its linear value)
};

struct MeshBatch {
  MeshKey key;
  std::vector<MeshInstance> instances;
};

struct BlobShadow {
  glm::vec3 position{0.0f};  // on the ground
  float radius = 0.5f;
  float strength = 1.0f;     // fades as the caster rises
};

struct WorldLabel {
  const eng::Text* text = nullptr;
  glm::vec3 position{0.0f};
};

struct SceneDrawList {
  std::vector<MeshBatch> opaque;       // batches with no instances are kept for reuse
  std::vector<MeshBatch> transparent;  // alpha below 1: drawn after the opaque pass, blended
  // The player's figure (body, head, eyes), drawn after the rest of the opaque pass, and before
  // it the figure's silhouette, only where something already drawn nearer hides it: the player
  // never vanishes behind a stack or a wall.
  std::vector<MeshBatch> figure;
  std::vector<MeshBatch> silhouette;
  std::vector<BlobShadow> shadows;
  std::vector<WorldLabel> labels;
  // Places the guide marks (objects tagged "GuideTarget"), on the ground: an off-screen one
  // gets a pointer at the screen's edge.
  std::vector<glm::vec3> guideTargets;
  std::optional<glm::vec3> player;     // the object tagged "Player", for the stand-in camera

  size_t instanceCount() const;
  void Clear();
};

class SceneCollector {
 public:
  // The walk blend leans a character this far forward at full speed.
  static constexpr float kLeanDegrees = 10.0f;
  // What a walking character carries sways this far sideways, and trails this far back, per
  // unit of height at full speed; the sway swings this many times a second.
  static constexpr float kSwayPerUnit = 0.035f;
  static constexpr float kTrailPerUnit = 0.025f;
  static constexpr float kSwayHertz = 1.6f;
  // Every other item of a stack (MeshVisual::shadeStep) is drawn this much darker.
  static constexpr float kStackShade = 0.72f;
  // The ground is the plane y = 0; shadows lie on it.
  static constexpr float kGroundHeight = 0.0f;

  // A building (an object tagged "Building") that stands between the camera and the player is
  // drawn see-through, at this much of its opacity, so the player never walks out of sight.
  static constexpr float kSeeThroughAlpha = 0.3f;
  // The player's silhouette behind what hides it.
  static constexpr float kSilhouetteAlpha = 0.55f;

  // Refills `out` (keeping its allocations) from every active object of the engine; `eye`, the
  // camera's position, lets buildings in front of the player fade.
  void Collect(const eng::Engine& engine, SceneDrawList& out, std::optional<glm::vec3> eye = std::nullopt);

  // The scale from the unit mesh of `key` to a visual's size, and the key itself.
  static MeshKey KeyFor(const eng::MeshVisual& visual);
  static glm::vec3 MeshScale(const eng::MeshVisual& visual);

 private:
  struct Pending {
    const eng::GameObject* object;
    const eng::MeshVisual* visual;
  };
  struct Character {
    const eng::GameObject* object;
    glm::mat4 lean;  // world-space lean about the feet
    glm::mat4 sway;  // world-space shear of what it carries
    bool ownHead;
  };
  const Character* CharacterOf(const eng::GameObject& go) const;
  // The object's world matrix, reusing the parents' worked out for the previous object: items
  // of one pile share every ancestor but their own root.
  glm::mat4 WorldOf(const eng::Transform& t);
  void Add(SceneDrawList& out, const MeshKey& key, const glm::mat4& model, const glm::vec4& color);
  // The player's figure goes to out.figure and out.silhouette, any other to the opaque list.
  void AddFigure(SceneDrawList& out, const eng::MeshVisual& body, const glm::mat4& world, bool player);
  // Whether the segment from the eye to the player crosses the building's bounds.
  bool HidesPlayer(const eng::GameObject& building, glm::vec3 eye, glm::vec3 player);

  std::vector<Pending> visuals_;
  std::vector<Character> characters_;
  std::vector<const eng::ParticleSystem*> particleSystems_;
  std::vector<const eng::GameObject*> buildings_;
  std::vector<const eng::GameObject*> seeThrough_;
  // Items that landed on a stack's slot, by anchor and height: items past the drawn height all
  // land on the top slot, and one of them is drawn there.
  struct Landed {
    const eng::Transform* anchor;
    float height;
  };
  std::vector<Landed> landed_;
  struct PathEntry {
    const eng::Transform* node;
    glm::mat4 world;
  };
  std::vector<PathEntry> path_;  // root first
  std::vector<const eng::Transform*> chain_;
};

}  // namespace app::render
