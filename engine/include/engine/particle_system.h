#pragma once
// Particles: short-lived pieces (coins, confetti, sparks) that fly from a burst with a velocity,
// fall with gravity, spin, and shrink away at the end of their life. Presentation only: nothing
// in the game reads them, and their random draws come from a source of their own, so the game's
// seeded random source (and with it a replay) never depends on what is shown.
//
// The pool is allocated once, at its capacity: a burst that finds it full reuses the oldest
// particles, and a frame never allocates. Live particles sit packed at the front; a dead one is
// replaced by the last, so stepping costs one pass over the live ones. The renderer draws them as
// instances of the mesh shape each one names.
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/mesh_visual.h"

namespace eng {

struct Particle {
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};
  glm::vec3 size{0.1f};     // of the shape, at birth
  glm::vec4 color{1.0f};
  glm::vec3 spinAxis{0.0f, 1.0f, 0.0f};
  float spin = 0.0f;        // radians per second about spinAxis
  float angle = 0.0f;       // radians turned so far
  float age = 0.0f;
  float life = 1.0f;        // seconds
  float gravity = 9.8f;     // downward acceleration, units per second squared
  uint32_t birth = 0;       // order of emission, to find the oldest
  MeshShape shape = MeshShape::Box;

  // Full size until the last quarter of its life, then down to nothing.
  float Scale() const;
};

// What a burst throws: `count` particles from around `origin` (within `radius` on the ground
// plane), upwards at `speed` (plus or minus `speedJitter`) in a cone `spreadDegrees` wide about
// +Y, each with one of the colours given (in turn).
struct ParticleBurst {
  glm::vec3 origin{0.0f};
  int count = 16;
  float radius = 0.0f;
  float speed = 5.0f;
  float speedJitter = 1.5f;
  float spreadDegrees = 35.0f;
  float life = 1.0f;
  float lifeJitter = 0.25f;
  float gravity = 9.8f;
  float spin = 8.0f;        // radians per second, at most
  MeshShape shape = MeshShape::Box;
  glm::vec3 size{0.15f};
  static constexpr int kMaxColors = 4;
  glm::vec4 colors[kMaxColors] = {glm::vec4(1.0f)};
  int colorCount = 1;
};

class ParticleSystem : public Component {
 public:
  static constexpr size_t kDefaultCapacity = 1024;

  explicit ParticleSystem(size_t capacity = kDefaultCapacity);

  // The first enabled particle system of the scene (nullptr when there is none).
  static ParticleSystem* main();

  void Emit(const ParticleBurst& burst);
  // Ages, moves and spins every particle by dt; the dead leave the pool.
  void Step(float dt);
  void Clear() { live_ = 0; }

  size_t capacity() const { return pool_.size(); }
  size_t count() const { return live_; }
  const Particle* begin() const { return pool_.data(); }
  const Particle* end() const { return pool_.data() + live_; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  Particle& Slot();
  float Uniform();  // in [0, 1)

  std::vector<Particle> pool_;
  size_t live_ = 0;
  uint32_t births_ = 0;
  uint32_t random_ = 0x9e3779b9u;
};

}  // namespace eng
