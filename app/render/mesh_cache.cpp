#include "render/mesh_cache.h"

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include <cmath>
#include <algorithm>
#include <cstddef>

namespace app::render {
namespace {

constexpr int kSegments = 16;  // around the vertical axis

struct ProfilePoint {
  float radius;
  float y;
  glm::vec2 normal;  // (outward, up)
};

void AddVertex(MeshData& m, glm::vec3 p, glm::vec3 n) {
  m.vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}});
}

// A surface of revolution about +Y, over the angles [from, to] (radians from +X towards +Z).
// The profile runs from the top down (or, for flat rings, from the inside out), which makes the
// (a, c, b) winding below face outwards.
void Revolve(MeshData& m, const std::vector<ProfilePoint>& profile, int segments = kSegments, float from = 0.0f,
             float to = glm::two_pi<float>()) {
  const auto base = static_cast<uint16_t>(m.vertices.size());
  for (const ProfilePoint& p : profile) {
    for (int j = 0; j <= segments; ++j) {
      const float theta = from + (to - from) * static_cast<float>(j) / static_cast<float>(segments);
      const float c = std::cos(theta), s = std::sin(theta);
      AddVertex(m, {p.radius * c, p.y, p.radius * s}, glm::normalize(glm::vec3(p.normal.x * c, p.normal.y, p.normal.x * s)));
    }
  }
  const int row = segments + 1;
  for (size_t k = 0; k + 1 < profile.size(); ++k) {
    for (int j = 0; j < segments; ++j) {
      const auto a = static_cast<uint16_t>(base + k * row + j);
      const auto b = static_cast<uint16_t>(a + row);
      const auto c = static_cast<uint16_t>(b + 1);
      const auto d = static_cast<uint16_t>(a + 1);
      m.indices.insert(m.indices.end(), {a, c, b, a, d, c});
    }
  }
}

// A flat face: corners at n/2 +- u/2 +- v/2 with u x v = n, wound counter-clockwise about n.
void Face(MeshData& m, glm::vec3 n, glm::vec3 u, glm::vec3 v, float offset) {
  const auto base = static_cast<uint16_t>(m.vertices.size());
  const glm::vec3 c = n * offset;
  AddVertex(m, c - 0.5f * u - 0.5f * v, n);
  AddVertex(m, c + 0.5f * u - 0.5f * v, n);
  AddVertex(m, c + 0.5f * u + 0.5f * v, n);
  AddVertex(m, c - 0.5f * u + 0.5f * v, n);
  m.indices.insert(m.indices.end(), {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2), base,
                                     static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)});
}

void Hemisphere(std::vector<ProfilePoint>& out, float centreY, bool top, int rings) {
  for (int i = 0; i <= rings; ++i) {
    float phi = glm::half_pi<float>() * static_cast<float>(i) / rings;  // 0 at the pole
    if (!top) phi = glm::half_pi<float>() + phi;
    const float s = std::sin(phi), c = std::cos(phi);
    out.push_back({0.5f * s, centreY + 0.5f * c, {s, c}});
  }
}

}  // namespace

MeshData MeshCache::Build(const MeshKey& key) {
  MeshData m;
  const glm::vec3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
  switch (key.shape) {
    case eng::MeshShape::Box:
      Face(m, X, Y, Z, 0.5f);
      Face(m, -X, Z, Y, 0.5f);
      Face(m, Y, Z, X, 0.5f);
      // No underside: the game's cameras always look down from above, and leaving it out saves
      // a sixth of the work of every item on a pile.
      Face(m, Z, X, Y, 0.5f);
      Face(m, -Z, Y, X, 0.5f);
      break;
    case eng::MeshShape::Quad:
      Face(m, Y, Z, X, 0.0f);
      break;
    case eng::MeshShape::Ring: {
      // Variants 1 .. kRingSteps - 1 are the part of the ring a radial fill shows: from local +Z
      // (the screen's top for the game's cameras) clockwise seen from above, towards +X.
      const bool partial = key.variant > 0 && key.variant < kRingSteps;
      const float sweep = partial ? glm::two_pi<float>() * static_cast<float>(key.variant) / kRingSteps
                                  : glm::two_pi<float>();
      const int segments = std::max(2, static_cast<int>(std::ceil(32.0f * sweep / glm::two_pi<float>())));
      const float top = glm::half_pi<float>();
      Revolve(m, {{0.4f, 0.0f, {0, 1}}, {0.5f, 0.0f, {0, 1}}}, segments, top - sweep, top);
      break;
    }
    case eng::MeshShape::Sphere: {
      std::vector<ProfilePoint> p;
      Hemisphere(p, 0.0f, true, 5);
      p.pop_back();  // the equator is the first point of the lower half
      Hemisphere(p, 0.0f, false, 5);
      Revolve(m, p);
      break;
    }
    case eng::MeshShape::Cylinder:
      Revolve(m, {{0.0f, 0.5f, {0, 1}}, {0.5f, 0.5f, {0, 1}}, {0.5f, 0.5f, {1, 0}}, {0.5f, -0.5f, {1, 0}},
                  {0.5f, -0.5f, {0, -1}}, {0.0f, -0.5f, {0, -1}}});
      break;
    case eng::MeshShape::Capsule: {
      const float height = key.variant > 0 ? static_cast<float>(key.variant) / 20.0f : 2.0f;
      const float c = std::max(height * 0.5f - 0.5f, 0.0f);
      std::vector<ProfilePoint> p;
      Hemisphere(p, c, true, 4);
      Hemisphere(p, -c, false, 4);
      Revolve(m, p);
      break;
    }
  }
  return m;
}

MeshData MeshCache::BuildGrid(int cells) {
  MeshData m;
  const int n = std::max(cells, 1);
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x)
      AddVertex(m, {static_cast<float>(x) / n - 0.5f, 0.0f, static_cast<float>(z) / n - 0.5f}, {0, 1, 0});
  for (int z = 0; z < n; ++z) {
    for (int x = 0; x < n; ++x) {
      const auto a = static_cast<uint16_t>(z * (n + 1) + x);
      const auto b = static_cast<uint16_t>(a + 1);
      const auto c = static_cast<uint16_t>(a + n + 2);
      const auto d = static_cast<uint16_t>(a + n + 1);
      // Counter-clockwise seen from above (+Y): a -> d -> c runs +Z then +X.
      m.indices.insert(m.indices.end(), {a, d, c, a, c, b});
    }
  }
  return m;
}

MeshCache::~MeshCache() {
  if (ground_) meshes_.push_back(std::move(ground_));
  for (auto& mesh : meshes_) {
    glDeleteVertexArrays(1, &mesh->vao);
    glDeleteBuffers(1, &mesh->vertexBuffer);
    glDeleteBuffers(1, &mesh->indexBuffer);
  }
}

GpuMesh& MeshCache::Ground() {
  if (!ground_) ground_ = Upload({eng::MeshShape::Quad, -1}, BuildGrid(48));
  return *ground_;
}

GpuMesh& MeshCache::Get(const MeshKey& key) {
  for (auto& mesh : meshes_)
    if (mesh->key == key) return *mesh;
  meshes_.push_back(Upload(key, Build(key)));
  return *meshes_.back();
}

std::unique_ptr<GpuMesh> MeshCache::Upload(const MeshKey& key, const MeshData& data) {
  auto mesh = std::make_unique<GpuMesh>();
  mesh->key = key;
  mesh->indexCount = static_cast<GLsizei>(data.indices.size());
  for (const MeshVertex& v : data.vertices)
    mesh->radius = std::max(mesh->radius, glm::length(glm::vec3(v.position[0], v.position[1], v.position[2])));
  glGenVertexArrays(1, &mesh->vao);
  glGenBuffers(1, &mesh->vertexBuffer);
  glGenBuffers(1, &mesh->indexBuffer);
  glBindVertexArray(mesh->vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh->vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
               data.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(kPositionSlot);
  glVertexAttribPointer(kPositionSlot, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(kNormalSlot);
  glVertexAttribPointer(kNormalSlot, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
  glBindVertexArray(0);
  mesh->data = data;
  return mesh;
}

}  // namespace app::render
