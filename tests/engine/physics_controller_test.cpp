// The character controller: the ground plane, standing on boxes, sliding along walls, no
// tunnelling through thin walls with long steps, round obstacles, ceilings, triggers.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstring>

#include "core_test_util.h"
#include "engine/character_controller.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/time.h"

using namespace eng;

namespace {

constexpr float kTol = 2e-3f;

class PhysicsController : public ::testing::Test {
 protected:
  Engine e{coretest::Config("physics-cc")};

  // Radius 0.5, height 2, centre 1 above the object's origin: the origin is at its feet.
  CharacterController* Character(glm::vec3 pos) {
    auto* go = GameObject::Create("player");
    go->transform().SetLocalPosition(pos);
    auto* cc = go->AddComponent<CharacterController>();
    cc->center = {0, 1, 0};
    return cc;
  }
  BoxCollider* Box(glm::vec3 center, glm::vec3 size, float yawDegrees = 0) {
    auto* go = GameObject::Create("box");
    go->transform().SetLocalPosition(center);
    go->transform().SetLocalRotation(glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)));
    auto* b = go->AddComponent<BoxCollider>();
    b->size = size;
    return b;
  }
  static glm::vec3 Pos(CharacterController* cc) { return cc->transform().position(); }
};

TEST_F(PhysicsController, BigDownwardMotionLandsOnTheGround) {
  auto* cc = Character({3, 7, -2});
  // The player's downward term.
  auto flags = cc->Move({0, -1000.0f * 5.0f * coretest::kFrameDt, 0});
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_EQ(flags, CollisionFlags::Below);
  EXPECT_NEAR(Pos(cc).y, 0.0f, kTol);
  EXPECT_FLOAT_EQ(Pos(cc).x, 3.0f);
  EXPECT_FLOAT_EQ(Pos(cc).z, -2.0f);
  // Resting there, every further press keeps it grounded and in place.
  for (int i = 0; i < 5; ++i) cc->Move({0, -1000.0f * coretest::kFrameDt, 0});
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(Pos(cc).y, 0.0f, kTol);
}

TEST_F(PhysicsController, SmallFallIsNotGroundedUntilItArrives) {
  auto* cc = Character({0, 1, 0});
  cc->Move({0, -0.4f, 0});
  EXPECT_FALSE(cc->isGrounded());
  EXPECT_NEAR(Pos(cc).y, 0.6f, 1e-5f);
  cc->Move({0, -0.7f, 0});
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(Pos(cc).y, 0.0f, kTol);
}

TEST_F(PhysicsController, StandsOnABoxAndFallsOffItsEdge) {
  Box({0, 0.5f, 0}, {4, 1, 4});  // top at y = 1
  auto* cc = Character({0, 6, 0});
  cc->Move({0, -1000.0f * coretest::kFrameDt, 0});
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(Pos(cc).y, 1.0f, kTol);
  // Walking on the top keeps the height.
  for (int i = 0; i < 10; ++i) cc->Move(glm::vec3(0.1f, -1000.0f * coretest::kFrameDt, 0));
  EXPECT_NEAR(Pos(cc).y, 1.0f, kTol);
  EXPECT_NEAR(Pos(cc).x, 1.0f, kTol);
  // Past the edge (x = 2, plus the radius) it drops to the ground.
  for (int i = 0; i < 30; ++i) cc->Move(glm::vec3(0.1f, -1000.0f * coretest::kFrameDt, 0));
  EXPECT_NEAR(Pos(cc).y, 0.0f, kTol);
  EXPECT_TRUE(cc->isGrounded());
}

TEST_F(PhysicsController, SlidesAlongAWall) {
  Box({0, 1, 3}, {20, 2, 0.5f});  // a wall whose near face is at z = 2.75
  auto* cc = Character({0, 0, 0});
  float sidesFrames = 0;
  for (int i = 0; i < 60; ++i) {
    auto f = cc->Move(glm::vec3(0.05f, -1000.0f * coretest::kFrameDt, 0.1f));
    if (Any(f & CollisionFlags::Sides)) ++sidesFrames;
  }
  glm::vec3 p = Pos(cc);
  EXPECT_NEAR(p.z, 2.75f - 0.5f, kTol);      // held off by the radius
  EXPECT_NEAR(p.x, 60 * 0.05f, kTol);       // the motion along the wall is kept in full
  EXPECT_NEAR(p.y, 0.0f, kTol);
  EXPECT_GT(sidesFrames, 30);
  EXPECT_TRUE(cc->isGrounded());
}

TEST_F(PhysicsController, SlidesAlongATurnedWall) {
  // A diagonal wall through the origin: its length runs along (1, 0, -1), its faces look
  // along n = (1, 0, 1) / sqrt 2.
  Box({0, 1, 0}, {20, 2, 0.5f}, 45.0f);
  const glm::vec2 n = glm::normalize(glm::vec2(1, 1)), along = glm::normalize(glm::vec2(1, -1));
  auto* cc = Character({-3, 0, -3});
  const glm::vec2 start(-3, -3);
  for (int i = 0; i < 60; ++i) cc->Move(glm::vec3(0.1f, -1000.0f * coretest::kFrameDt, 0.05f));
  glm::vec2 p(Pos(cc).x, Pos(cc).z);
  EXPECT_NEAR(glm::dot(p, n), -(0.25f + 0.5f), kTol);  // held off by half the thickness and the radius
  EXPECT_NEAR(glm::dot(p - start, along), 60 * glm::dot(glm::vec2(0.1f, 0.05f), along), kTol);
}

struct TunnelCase {
  float thickness;
  float distance;  // the length of one Move
};

class PhysicsTunnel : public PhysicsController, public ::testing::WithParamInterface<TunnelCase> {};

TEST_P(PhysicsTunnel, LongStepStopsAtAThinWall) {
  const TunnelCase c = GetParam();
  Box({0, 1, 5}, {10, 2, c.thickness});
  auto* cc = Character({0, 0, 0});
  auto flags = cc->Move(glm::vec3(0, -1000.0f * coretest::kFrameDt, c.distance));
  EXPECT_TRUE(Any(flags & CollisionFlags::Sides));
  EXPECT_NEAR(Pos(cc).z, 5 - c.thickness / 2 - 0.5f, kTol);
}

INSTANTIATE_TEST_SUITE_P(Walls, PhysicsTunnel,
                         ::testing::Values(TunnelCase{0.5f, 10}, TunnelCase{0.05f, 10}, TunnelCase{0.0f, 10},
                                           TunnelCase{0.05f, 300}));

TEST_F(PhysicsController, GoesAroundRoundObstacles) {
  auto* pillar = GameObject::Create("pillar");
  pillar->transform().SetLocalPosition({0, 1, 4});
  auto* cap = pillar->AddComponent<CapsuleCollider>();
  cap->radius = 0.6f;
  cap->height = 4;
  auto* rock = GameObject::Create("rock");
  rock->transform().SetLocalPosition({3, 0.5f, 4});
  rock->AddComponent<SphereCollider>()->radius = 1;

  auto* a = Character({0.2f, 0, 0});
  for (int i = 0; i < 150; ++i) a->Move(glm::vec3(0, -1000.0f * coretest::kFrameDt, 0.1f));
  glm::vec3 p = Pos(a);
  EXPECT_GT(p.z, 5.0f);  // pushed aside and past the pillar
  EXPECT_GT(p.x, 0.2f);

  auto* b = Character({3.3f, 0, 0});
  b->gameObject().set_name("b");
  bool inside = false;
  for (int i = 0; i < 150; ++i) {
    b->Move(glm::vec3(0, -1000.0f * coretest::kFrameDt, 0.1f));
    glm::vec3 q = Pos(b);
    // Closest point of b's core (y 0.5..1.5) to the rock's centre.
    glm::vec3 core{q.x, std::clamp(0.5f, q.y + 0.5f, q.y + 1.5f), q.z};
    if (glm::length(core - glm::vec3(3, 0.5f, 4)) < 1.5f - kTol) inside = true;
  }
  EXPECT_FALSE(inside);
  EXPECT_GT(Pos(b).z, 5.0f);
}

TEST_F(PhysicsController, CeilingStopsAnUpwardMove) {
  Box({0, 4.5f, 0}, {4, 1, 4});  // underside at y = 4
  auto* cc = Character({0, 0, 0});
  auto flags = cc->Move({0, 10, 0});
  EXPECT_TRUE(Any(flags & CollisionFlags::Above));
  EXPECT_NEAR(Pos(cc).y, 2.0f, kTol);  // its top (2 above the feet) under the ceiling
}

TEST_F(PhysicsController, TriggersAndInactiveCollidersDoNotBlock) {
  auto* zone = Box({0, 1, 3}, {10, 2, 1});
  zone->set_isTrigger(true);
  auto* hidden = Box({0, 1, 6}, {10, 2, 1});
  hidden->gameObject().SetActive(false);
  auto* cc = Character({0, 0, 0});
  for (int i = 0; i < 10; ++i) cc->Move(glm::vec3(0, -1000.0f * coretest::kFrameDt, 1.0f));
  EXPECT_NEAR(Pos(cc).z, 10.0f, kTol);
}

TEST_F(PhysicsController, MovedSolidsAreSeenAtTheirNewPlace) {
  for (int i = 0; i < 200; ++i) Box({100.0f + static_cast<float>(i), 1, 100}, glm::vec3(0.5f));  // far clutter
  auto* wall = Box({0, 1, 30}, {10, 2, 1});
  auto* gate = Box({0, 1, 40}, {10, 2, 1});
  gate->gameObject().AddComponent<Rigidbody>();
  auto* cc = Character({0, 0, 0});
  cc->Move({0, -1, 0.1f});
  // A solid on a body is seen at once wherever it goes.
  gate->transform().SetLocalPosition({0, 1, 1.5f});
  cc->Move({0, -1, 2});
  EXPECT_NEAR(Pos(cc).z, 1.0f - 0.5f, kTol);
  gate->transform().SetLocalPosition({0, 1, 40});
  // A static solid moved from afar into the way stops the very next move, though nothing near
  // its old place was asked about.
  wall->transform().SetLocalPosition({0, 1, 4});
  cc->Move({0, -1, 5});
  EXPECT_NEAR(Pos(cc).z, 3.5f - 0.5f, kTol);
  // And one moved away leaves nothing behind where it stood.
  wall->transform().SetLocalPosition({0, 1, 30});
  cc->Move({0, -1, 2});
  EXPECT_NEAR(Pos(cc).z, 5.0f, kTol);
}

TEST_F(PhysicsController, ASolidOnABodyBlocksWhereNoStaticSolidIs) {
  // The only solid of the world rides on a body; it blocks while it is solid, whatever it
  // turned from, and goes on blocking as a static solid once its body is gone.
  auto* gate = Box({0, 1, 3}, {10, 2, 1});
  gate->gameObject().AddComponent<Rigidbody>();
  auto* cc = Character({0, 0, 0});
  auto walkFromStart = [&] {
    cc->transform().SetLocalPosition({0, 0, 0});
    cc->Move({0, -1, 5});
    return Pos(cc).z;
  };
  EXPECT_NEAR(walkFromStart(), 2.5f - 0.5f, kTol);
  gate->set_isTrigger(true);
  EXPECT_NEAR(walkFromStart(), 5.0f, kTol);
  gate->set_isTrigger(false);
  EXPECT_NEAR(walkFromStart(), 2.5f - 0.5f, kTol);
  Object::Destroy(gate->GetComponent<Rigidbody>());
  e.Step(coretest::kFrameDt);
  EXPECT_FALSE(gate->isDynamic());
  EXPECT_NEAR(walkFromStart(), 2.5f - 0.5f, kTol);
}

TEST_F(PhysicsController, DisabledControllerDoesNotMove) {
  auto* cc = Character({0, 0, 0});
  cc->set_enabled(false);
  EXPECT_EQ(cc->Move({1, 0, 0}), CollisionFlags::None);
  EXPECT_EQ(Pos(cc), glm::vec3(0.0f));
}

TEST_F(PhysicsController, ChildControllerMovesInWorldSpace) {
  auto* parent = GameObject::Create("parent");
  parent->transform().SetLocalPosition({10, 0, 0});
  parent->transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  auto* cc = Character({0, 0, 0});
  cc->transform().SetParent(&parent->transform(), false);
  cc->Move({0, -5, 2});
  EXPECT_NEAR(Pos(cc).x, 10.0f, kTol);
  EXPECT_NEAR(Pos(cc).z, 2.0f, kTol);
  EXPECT_NEAR(Pos(cc).y, 0.0f, kTol);
}

// A character's capsule keeps what only its turn, scale and fields decide and redoes the rest
// when it just moves: after every kind of change, walked through every sign and zero of the
// position, its world shape is the one a fresh character placed there builds, to the bit.
TEST_F(PhysicsController, CapsuleAfterAnyChangeIsAFreshOnesToTheBit) {
  auto* cc = Character({1, 0, 2});
  Transform& t = cc->transform();
  auto check = [&](const char* what) {
    SCOPED_TRACE(what);
    auto* fresh = GameObject::Create("fresh")->AddComponent<CharacterController>();
    Transform& ft = fresh->transform();
    ft.SetLocalPosition(t.localPosition());
    ft.SetLocalRotation(t.localRotation());
    ft.SetLocalScale(t.localScale());
    fresh->center = cc->center;
    fresh->radius = cc->radius;
    fresh->height = cc->height;
    const WorldShape& a = cc->worldShape();
    const WorldShape& b = fresh->worldShape();
    EXPECT_EQ(std::memcmp(&a.center, &b.center, sizeof a.center), 0);
    EXPECT_EQ(std::memcmp(&a.a, &b.a, sizeof a.a), 0);
    EXPECT_EQ(std::memcmp(&a.b, &b.b, sizeof a.b), 0);
    EXPECT_EQ(std::memcmp(&a.radius, &b.radius, sizeof a.radius), 0);
    EXPECT_EQ(std::memcmp(&a.bounds, &b.bounds, sizeof a.bounds), 0);
    EXPECT_EQ(std::memcmp(&a.half, &b.half, sizeof a.half), 0);
    Object::Destroy(&fresh->gameObject());
  };
  const glm::vec3 walk[] = {{1.5f, 0, 2}, {-0.0f, 0, 2}, {-3, 0.25f, -1}, {-3, -0.0f, -1e-40f}, {4, 0, -7}};
  auto walkAbout = [&](const char* what) {
    for (const glm::vec3& p : walk) {
      t.SetLocalPosition(p);
      check(what);
    }
  };
  walkAbout("moved");
  t.SetLocalRotation(glm::angleAxis(2.0f, glm::vec3(0, 1, 0)));
  walkAbout("turned");
  t.SetLocalScale({2, 0.5f, -1});
  walkAbout("scaled");
  cc->center = {0.3f, 1, -0.2f};
  walkAbout("centre moved");
  cc->radius = 0.25f;
  walkAbout("thinner");
  cc->height = 3;
  walkAbout("taller");
  auto* parent = GameObject::Create("carrier");
  parent->transform().SetLocalPosition({-5, 1, 3});
  t.SetParent(&parent->transform(), false);
  t.SetParent(nullptr, false);
  walkAbout("parented and back");
}

}  // namespace
