// The unit meshes: every triangle must face outwards, or back-face culling would hide it.
#include "render/mesh_cache.h"

#include <gtest/gtest.h>
#include <glm/glm.hpp>

namespace {

using app::render::MeshCache;
using app::render::MeshData;
using app::render::MeshKey;
using eng::MeshShape;

glm::vec3 P(const MeshData& m, uint16_t i) {
  const auto& p = m.vertices[i].position;
  return {p[0], p[1], p[2]};
}
glm::vec3 N(const MeshData& m, uint16_t i) {
  const auto& n = m.vertices[i].normal;
  return {n[0], n[1], n[2]};
}

// Counts the non-degenerate triangles, and those whose winding disagrees with their vertices'
// normals or whose normals point into the shape (towards its centre line).
struct Check {
  int triangles = 0;
  int wrongWinding = 0;
  int inward = 0;
  glm::vec3 min{1e9f}, max{-1e9f};
};

Check Inspect(const MeshData& m, bool flat) {
  Check c;
  for (const auto& v : m.vertices) {
    c.min = glm::min(c.min, glm::vec3(v.position[0], v.position[1], v.position[2]));
    c.max = glm::max(c.max, glm::vec3(v.position[0], v.position[1], v.position[2]));
  }
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const uint16_t a = m.indices[i], b = m.indices[i + 1], d = m.indices[i + 2];
    const glm::vec3 face = glm::cross(P(m, b) - P(m, a), P(m, d) - P(m, a));
    if (glm::length(face) < 1e-7f) continue;
    ++c.triangles;
    const glm::vec3 normal = N(m, a) + N(m, b) + N(m, d);
    if (glm::dot(face, normal) <= 0) ++c.wrongWinding;
    const glm::vec3 centre = (P(m, a) + P(m, b) + P(m, d)) / 3.0f;
    // Outward from the vertical axis, or from the middle for end caps and boxes.
    const glm::vec3 out = flat ? glm::vec3(0, 1, 0) : centre;
    if (glm::dot(normal, out) <= 0 && glm::length(out) > 1e-4f) ++c.inward;
  }
  return c;
}

TEST(MeshCache, EveryShapeWindsCounterClockwiseAboutItsOutwardNormals) {
  struct Case {
    MeshKey key;
    bool flat;
    glm::vec3 extent;  // expected bounding box size
  };
  for (const Case& c : {
           Case{{MeshShape::Box, 0}, false, {1, 1, 1}},
           Case{{MeshShape::Sphere, 0}, false, {1, 1, 1}},
           Case{{MeshShape::Cylinder, 0}, false, {1, 1, 1}},
           Case{{MeshShape::Capsule, 45}, false, {1, 2.25f, 1}},
           Case{{MeshShape::Capsule, 20}, false, {1, 1, 1}},
           Case{{MeshShape::Quad, 0}, true, {1, 0, 1}},
           Case{{MeshShape::Ring, 0}, true, {1, 0, 1}},
       }) {
    const MeshData m = MeshCache::Build(c.key);
    const Check check = Inspect(m, c.flat);
    const int shape = static_cast<int>(c.key.shape);
    EXPECT_GT(check.triangles, 0) << shape;
    EXPECT_EQ(check.wrongWinding, 0) << shape;
    EXPECT_EQ(check.inward, 0) << shape;
    const glm::vec3 size = check.max - check.min;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(size[i], c.extent[i], 1e-3f) << shape << " axis " << i;
    EXPECT_LT(m.vertices.size(), 65536u) << "16-bit indices";
  }
}

TEST(MeshCache, APartRingGrowsClockwiseFromTheTop) {
  // A quarter: from local +Z (the top of the screen) round to +X (its right).
  const MeshData quarter = MeshCache::Build({MeshShape::Ring, app::render::kRingSteps / 4});
  const Check q = Inspect(quarter, true);
  EXPECT_EQ(q.wrongWinding, 0);
  EXPECT_EQ(q.inward, 0);
  EXPECT_NEAR(q.min.x, 0.0f, 1e-4f);
  EXPECT_NEAR(q.max.x, 0.5f, 1e-4f);
  EXPECT_NEAR(q.min.z, 0.0f, 1e-4f);
  EXPECT_NEAR(q.max.z, 0.5f, 1e-4f);
  // Three quarters reach round to -X.
  const Check t = Inspect(MeshCache::Build({MeshShape::Ring, 3 * app::render::kRingSteps / 4}), true);
  EXPECT_NEAR(t.min.x, -0.5f, 1e-3f);
  EXPECT_NEAR(t.min.z, -0.5f, 1e-3f);
  EXPECT_LT(MeshCache::Build({MeshShape::Ring, 1}).indices.size(), MeshCache::Build({MeshShape::Ring, 0}).indices.size());
}

TEST(MeshCache, TheGroundGridFacesUp) {
  const MeshData m = MeshCache::BuildGrid(8);
  const Check check = Inspect(m, true);
  EXPECT_EQ(check.triangles, 8 * 8 * 2);
  EXPECT_EQ(check.wrongWinding, 0);
  EXPECT_EQ(check.inward, 0);
}

}  // namespace
