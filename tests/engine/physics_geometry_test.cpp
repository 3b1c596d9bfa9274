// The shape tests under the physics step: the quick answers a box-capsule overlap gives before
// its full search never differ from the search's own.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <limits>
#include <random>

#include "physics_geometry.h"

using namespace eng;

namespace {

WorldShape Box(const glm::vec3& center, const glm::quat& turn, const glm::vec3& half) {
  WorldShape s;
  s.kind = ColliderShape::Box;
  s.center = center;
  s.axes = glm::mat3_cast(turn);
  s.half = half;
  s.a = s.b = center;
  s.bounds = geom::BoundsOf(s);
  return s;
}

WorldShape Capsule(const glm::vec3& a, const glm::vec3& b, float radius) {
  WorldShape s;
  s.kind = ColliderShape::Capsule;
  s.center = 0.5f * (a + b);
  s.a = a;
  s.b = b;
  s.radius = radius;
  s.half = glm::vec3(radius);
  s.bounds = geom::BoundsOf(s);
  return s;
}

// What the full search says: the bounds meet and the segment comes within the radius.
bool BySearch(const WorldShape& box, const WorldShape& cap) {
  if (!box.bounds.Overlaps(cap.bounds)) return false;
  glm::vec3 ps, pb;
  return geom::SegmentBoxDistanceSq(cap.a, cap.b, box, ps, pb) <= cap.radius * cap.radius;
}

// Capsules set just inside, at and just beyond their radius from a turned box's faces, edges and
// corners (the closest places a quick answer could get wrong), and far off, in both argument orders.
TEST(PhysicsGeometry, BoxCapsuleOverlapAgreesWithTheFullSearchAtTheEdgeOfReach) {
  std::mt19937 rng(24);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f), pos(0.1f, 3.0f);
  const float offsets[] = {-1e-3f, -1e-6f, 0.0f, 1e-7f, 1e-6f, 1e-5f, 1e-4f, 1e-3f, 0.1f, 2.0f};
  int touching = 0, apart = 0;
  for (int n = 0; n < 400; ++n) {
    const glm::quat turn = glm::normalize(glm::quat(unit(rng), unit(rng), unit(rng), unit(rng)));
    const glm::vec3 center(50.0f * unit(rng), unit(rng), 50.0f * unit(rng));
    const WorldShape box = Box(center, turn, {pos(rng), pos(rng), pos(rng)});
    // A point on the box's surface: a face, an edge or a corner, and the way out of it.
    glm::vec3 local(unit(rng), unit(rng), unit(rng)), out(0.0f);
    for (int i = 0; i < 3; ++i)
      if (n % 3 >= i) {
        local[i] = local[i] < 0 ? -1.0f : 1.0f;
        out[i] = local[i];
      }
    out = glm::normalize(out);
    const glm::vec3 surface = center + box.axes * (local * box.half), away = box.axes * out;
    const glm::vec3 along = glm::normalize(glm::cross(away, glm::vec3(unit(rng), unit(rng), unit(rng))));
    const float radius = pos(rng) * 0.5f, halfSeg = pos(rng) * (n % 2);
    for (float offset : offsets) {
      const glm::vec3 mid = surface + away * (radius + offset);
      const WorldShape cap = Capsule(mid - along * halfSeg, mid + along * halfSeg, radius);
      const bool expected = BySearch(box, cap);
      EXPECT_EQ(geom::Overlap(box, cap), expected) << "case " << n << " offset " << offset;
      EXPECT_EQ(geom::Overlap(cap, box), expected) << "case " << n << " offset " << offset;
      (expected ? touching : apart) += 1;
    }
  }
  // Both answers were asked for often enough to mean something.
  EXPECT_GT(touching, 1000);
  EXPECT_GT(apart, 1000);
}

TEST(PhysicsGeometry, BoxCapsuleOverlapWithOutlandishValuesIsTheSearchsAnswer) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const WorldShape box = Box({0, 0, 0}, glm::angleAxis(0.5f, glm::vec3(0, 1, 0)), {1, 1, 1});
  struct Case {
    const char* what;
    glm::vec3 a, b;
    float radius;
  } cases[] = {
      {"far beyond one face", {5, 0, 0}, {5, 1, 0}, 0.5f},
      {"a huge radius", {1e20f, 0, 0}, {1e20f, 1, 0}, 3e19f},
      {"an infinite end", {3, 0, 0}, {inf, 0, 0}, 0.5f},
      {"a NaN end", {3, 0, 0}, {nan, 0, 0}, 0.5f},
      {"a NaN radius", {3, 0, 0}, {3, 1, 0}, nan},
      {"an infinite radius", {3, 0, 0}, {3, 1, 0}, inf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorldShape cap = Capsule(c.a, c.b, c.radius);
    cap.bounds = box.bounds;  // the bounds test is not what is asked here
    glm::vec3 ps, pb;
    const bool search = geom::SegmentBoxDistanceSq(cap.a, cap.b, box, ps, pb) <= c.radius * c.radius;
    EXPECT_EQ(geom::Overlap(box, cap), search);
  }
}

}  // namespace
