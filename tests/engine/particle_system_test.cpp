// Particles: bursts, gravity, the ground, life, and a pool that never grows.
#include "engine/particle_system.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/game_object.h"

namespace {

// The engine member is rebuilt for each test. Systems declared as locals there are stepped by
// hand, while the one added to a GameObject advances through engine.Step.
class Particles : public testing::Test {
 protected:
  eng::Engine engine{eng::EngineConfig{}};
};

TEST_F(Particles, ABurstRisesFallsToTheGroundAndDies) {
  eng::ParticleSystem ps(64);
  eng::ParticleBurst b;
  b.origin = {1.0f, 2.0f, 3.0f};
  b.count = 10;
  b.speed = 4.0f;
  // With jitter and spread at zero all ten particles share one path, so a single expected value
  // fits each of them.
  b.speedJitter = 0.0f;
  b.spreadDegrees = 0.0f;  // straight up
  b.life = 2.0f;
  b.lifeJitter = 0.0f;
  b.gravity = 10.0f;
  ps.Emit(b);
  ASSERT_EQ(ps.count(), 10u);
  for (int i = 0; i < 20; ++i) ps.Step(0.01f);  // 0.2 s: v = 4 - 2 = 2 up, y = 2 + 0.8 - 0.2
  for (const eng::Particle& p : ps) {
    // The tolerance leaves room for stepwise integration: 20 steps give 2.59 or 2.61, depending on
    // whether velocity or position is updated first.
    EXPECT_NEAR(p.position.y, 2.6f, 0.05f);
    EXPECT_NEAR(p.position.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.velocity.y, 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(p.Scale(), 1.0f);
  }
  // The height 2 + 4t - 5t² reaches zero at about 1.15 s.
  for (int i = 0; i < 100; ++i) ps.Step(0.01f);  // 1.2 s in: long since landed
  for (const eng::Particle& p : ps) {
    EXPECT_FLOAT_EQ(p.position.y, 0.0f);
    EXPECT_FLOAT_EQ(p.Scale(), 1.0f);
  }
  for (int i = 0; i < 40; ++i) ps.Step(0.01f);  // 1.6 s: in the last quarter of its life
  // 0.4 s remain of the final 0.5 s, hence 0.4 / 0.5 = 0.8.
  for (const eng::Particle& p : ps) EXPECT_NEAR(p.Scale(), 0.8f, 0.05f) << "shrinking";
  // The 201st step carries the age clearly past 2 s despite float rounding.
  for (int i = 0; i < 41; ++i) ps.Step(0.01f);
  EXPECT_EQ(ps.count(), 0u);
}

TEST_F(Particles, AFullPoolReusesItsOldestAndNeverGrows) {
  eng::ParticleSystem ps(8);
  eng::ParticleBurst b;
  b.count = 6;
  b.colors[0] = {1, 0, 0, 1};
  ps.Emit(b);
  b.colors[0] = {0, 0, 1, 1};
  // Six more into eight slots: two fill the free ones and four replace red particles, leaving two
  // red and six blue.
  ps.Emit(b);
  EXPECT_EQ(ps.count(), 8u);
  EXPECT_EQ(ps.capacity(), 8u);
  int blue = 0;
  for (const eng::Particle& p : ps) blue += p.color.b > 0.5f ? 1 : 0;
  EXPECT_EQ(blue, 6) << "the newest burst is all there";
}

TEST_F(Particles, TheSceneStepsItsSystemWithTheFrame) {
  auto* ps = eng::GameObject::Create("Effects")->AddComponent<eng::ParticleSystem>();
  EXPECT_EQ(eng::ParticleSystem::main(), ps);
  eng::ParticleBurst b;
  b.life = 0.5f;
  b.lifeJitter = 0.0f;
  ps->Emit(b);
  // 40 frames are about 0.67 s, beyond the 0.5 s life.
  for (int i = 0; i < 40; ++i) engine.Step(1.0f / 60.0f);
  EXPECT_EQ(ps->count(), 0u);
}

}  // namespace
