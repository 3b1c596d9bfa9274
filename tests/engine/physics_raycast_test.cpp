// Ray casts: every hit, nearest first, with points and normals; triggers on request; the
// limits (maximum distance, rays starting inside, inactive colliders).
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "core_test_util.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/physics.h"

using namespace eng;

namespace {

constexpr float kRayTol = 1e-4f;

class PhysicsRaycast : public ::testing::Test {
 protected:
  Engine e{coretest::Config("physics-ray")};

  template <class T>
  T* Make(const std::string& name, glm::vec3 pos) {
    auto* go = GameObject::Create(name);
    go->transform().SetLocalPosition(pos);
    return go->AddComponent<T>();
  }
  static std::string Names(const std::vector<RaycastHit>& hits) {
    std::string s;
    for (auto& h : hits) s += (s.empty() ? "" : ",") + h.collider->gameObject().name();
    return s;
  }
};

TEST_F(PhysicsRaycast, AllHitsNearestFirstWithPointsAndNormals) {
  // Made out of order along the ray (+z from the origin).
  Make<BoxCollider>("far", {0, 0, 10});
  auto* sphere = Make<SphereCollider>("sphere", {0, 0, 5});
  sphere->radius = 1;
  auto* cap = Make<CapsuleCollider>("capsule", {0, 0, 7.5f});
  cap->direction = 0;  // lying across the ray
  cap->radius = 0.25f;
  auto* zone = Make<BoxCollider>("zone", {0, 0, 20});
  zone->size = {4, 4, 4};
  zone->set_isTrigger(true);
  Make<BoxCollider>("aside", {5, 0, 5});

  Ray ray{{0, 0, 0}, {0, 0, 2}};  // the direction need not be of unit length
  auto hits = Physics::RaycastAll(ray);
  ASSERT_EQ(Names(hits), "sphere,capsule,far,zone");
  const float want[] = {4.0f, 7.25f, 9.5f, 18.0f};
  for (size_t i = 0; i < hits.size(); ++i) {
    EXPECT_NEAR(hits[i].distance, want[i], kRayTol) << i;
    EXPECT_NEAR(hits[i].point.z, want[i], kRayTol) << i;
    EXPECT_NEAR(hits[i].normal.z, -1.0f, kRayTol) << i;
  }
  EXPECT_EQ(&hits[0].transform(), &sphere->transform());

  EXPECT_EQ(Names(Physics::RaycastAll(ray, Physics::kInfinity, false)), "sphere,capsule,far");
  EXPECT_EQ(Names(Physics::RaycastAll(ray, 9.0f)), "sphere,capsule");
  RaycastHit first;
  ASSERT_TRUE(Physics::Raycast(ray, first));
  EXPECT_EQ(first.collider, sphere);
  EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, -1}}));
}

TEST_F(PhysicsRaycast, TurnedScaledBoxAndCapsuleEnds) {
  auto* box = Make<BoxCollider>("box", {0, 0, 10});
  box->transform().SetLocalRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
  box->transform().SetLocalScale({2, 2, 2});  // a 2 x 2 x 2 cube turned on edge towards the ray
  auto hits = Physics::RaycastAll(Ray{{0, 0, 0}, {0.0f, 0.0f, 1.0f}});
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_NEAR(hits[0].distance, 10.0f - std::sqrt(2.0f), kRayTol);

  auto* cap = Make<CapsuleCollider>("upright", {0, 0, -10});
  cap->radius = 0.5f;
  cap->height = 3;  // caps centred at y = -1 and 1
  // Straight down onto the top cap.
  hits = Physics::RaycastAll(Ray{{0, 10, -10}, {0, -1, 0}});
  ASSERT_EQ(Names(hits), "upright");
  EXPECT_NEAR(hits[0].distance, 10.0f - 1.5f, kRayTol);
  EXPECT_NEAR(hits[0].normal.y, 1.0f, kRayTol);
  // Across the side.
  hits = Physics::RaycastAll(Ray{{-5, 0.5f, -10}, {1, 0, 0}});
  ASSERT_EQ(Names(hits), "upright");
  EXPECT_NEAR(hits[0].distance, 4.5f, kRayTol);
  EXPECT_NEAR(hits[0].normal.x, -1.0f, kRayTol);
}

TEST_F(PhysicsRaycast, StartingInsideInactiveAndDisabledAreNotHit) {
  Make<SphereCollider>("around", {0, 0, 0})->radius = 3;
  auto* off = Make<BoxCollider>("off", {0, 0, 5});
  off->gameObject().SetActive(false);
  auto* disabled = Make<BoxCollider>("disabled", {0, 0, 6});
  disabled->set_enabled(false);
  Make<BoxCollider>("wall", {0, 0, 8});
  EXPECT_EQ(Names(Physics::RaycastAll(Ray{{0, 0, 0}, {0, 0, 1}})), "wall");
  EXPECT_TRUE(Physics::RaycastAll(Ray{{0, 0, 0}, {0, 0, 0}}).empty());  // no direction
}

}  // namespace
