/*
 * Simulates short-lived particles in a pool of fixed size. Emit fills slots from a burst's
 * settings with random scatter, and Step, driven by Update, ages and moves them. Live particles
 * occupy the first live_ slots without gaps, which both Slot and Step depend on.
 */
#include "engine/particle_system.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

#include "engine/time.h"

namespace eng {
namespace {

// Scenes hold one particle system each at most; the last one woken is the scene's.
ParticleSystem* gMainParticleSystem = nullptr;

}  // namespace

float Particle::Scale() const {
  // Full size until the last quarter of life, then a linear shrink: with life 2, age 1.5 gives 1,
  // age 1.75 gives 0.5 and age 2 gives 0.
  const float left = life > 0.0f ? 1.0f - age / life : 0.0f;
  return std::clamp(left * 4.0f, 0.0f, 1.0f);
}

// At least one slot, so that the search for the oldest in Slot has something to find.
ParticleSystem::ParticleSystem(size_t capacity) : pool_(std::max<size_t>(capacity, 1)) {}

ParticleSystem* ParticleSystem::main() {
  return gMainParticleSystem && gMainParticleSystem->enabled() ? gMainParticleSystem : nullptr;
}

void ParticleSystem::Awake() { gMainParticleSystem = this; }

void ParticleSystem::OnDestroy() {
  // A system woken later may have taken over already, and must stay registered.
  if (gMainParticleSystem == this) gMainParticleSystem = nullptr;
}

void ParticleSystem::Update() { Step(Time::deltaTime()); }

float ParticleSystem::Uniform() {
  // xorshift32: plenty for scattering sparks, and apart from the game's random source.
  random_ ^= random_ << 13;
  random_ ^= random_ >> 17;
  random_ ^= random_ << 5;
  // The top 24 bits over 2^24 give a value in [0, 1). The state must start nonzero, because
  // xorshift maps zero to zero.
  return static_cast<float>(random_ >> 8) * (1.0f / 16777216.0f);
}

Particle& ParticleSystem::Slot() {
  if (live_ < pool_.size()) return pool_[live_++];
  // Full: the oldest makes way.
  auto oldest = std::min_element(pool_.begin(), pool_.end(),
                                 [](const Particle& a, const Particle& b) { return a.birth < b.birth; });
  return *oldest;
}

void ParticleSystem::Emit(const ParticleBurst& burst) {
  const int colors = std::clamp(burst.colorCount, 1, ParticleBurst::kMaxColors);
  const float spread = glm::radians(std::clamp(burst.spreadDegrees, 0.0f, 180.0f));
  for (int i = 0; i < burst.count; ++i) {
    Particle& p = Slot();
    const float around = glm::two_pi<float>() * Uniform();
    // The square root spreads points evenly over the disc's area: a quarter of them fall within
    // half the radius, as the area there is a quarter.
    const float r = burst.radius * std::sqrt(Uniform());
    p.position = burst.origin + glm::vec3(r * std::cos(around), 0.0f, r * std::sin(around));
    // A direction in the cone about +Y.
    const float tilt = spread * Uniform();
    const float heading = glm::two_pi<float>() * Uniform();
    const glm::vec3 dir{std::sin(tilt) * std::cos(heading), std::cos(tilt), std::sin(tilt) * std::sin(heading)};
    const float speed = std::max(0.0f, burst.speed + burst.speedJitter * (2.0f * Uniform() - 1.0f));
    p.velocity = dir * speed;
    p.size = burst.size;
    p.color = burst.colors[i % colors];
    // The fixed 0.5 in y keeps the vector from being zero, which normalize could not handle.
    p.spinAxis = glm::normalize(glm::vec3(Uniform() - 0.5f, 0.5f, Uniform() - 0.5f));
    p.spin = burst.spin * (2.0f * Uniform() - 1.0f);
    p.angle = glm::two_pi<float>() * Uniform();
    p.age = 0.0f;
    p.life = std::max(0.05f, burst.life + burst.lifeJitter * (2.0f * Uniform() - 1.0f));
    p.gravity = burst.gravity;
    p.shape = burst.shape;
    p.birth = births_++;
  }
}

void ParticleSystem::Step(float dt) {
  if (dt <= 0.0f) return;
  size_t i = 0;
  while (i < live_) {
    Particle& p = pool_[i];
    p.age += dt;
    if (p.age >= p.life) {
      // The last live particle fills the gap, and i stays put so that it gets its own step too.
      p = pool_[--live_];
      continue;
    }
    p.velocity.y -= p.gravity * dt;
    p.position += p.velocity * dt;
    // Pieces that reach the ground lie there (and shrink away) rather than sink.
    if (p.position.y < 0.0f) {
      p.position.y = 0.0f;
      p.velocity = glm::vec3(0.0f);
      p.spin = 0.0f;
    }
    p.angle += p.spin * dt;
    ++i;
  }
}

}  // namespace eng
