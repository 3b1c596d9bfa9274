#pragma once
// Unit meshes of the primitive shapes, built on first use and kept for the life of the GL
// context. Units: box and quad 1 x 1 (x 1), sphere, cylinder and ring one unit across, all
// centred on the origin; quads and rings lie flat in the XZ plane facing +Y (ground marks), the
// ring's hole is 0.8 of its width; a ring's variant v in 1 .. kRingSteps - 1 keeps v / kRingSteps of
// it (a radial fill). Capsules are one unit across and variant / 20 units tall.
// Triangles wind counter-clockwise about their outward normal (right-handed).
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "render/scene_collector.h"

namespace app::render {

struct MeshVertex {
  float position[3];
  float normal[3];
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;
};

struct GpuMesh {
  MeshKey key;
  GLuint vao = 0;
  GLuint vertexBuffer = 0;
  GLuint indexBuffer = 0;
  GLsizei indexCount = 0;
  float radius = 0;  // of the unit mesh's bounding sphere about its origin
  MeshData data;     // kept for batches merged on the CPU (ItemBatches::SetMergeFrom)
};

class MeshCache {
 public:
  // The vertex attribute slots every mesh shader reads.
  static constexpr GLuint kPositionSlot = 0;
  static constexpr GLuint kNormalSlot = 1;

  MeshCache() = default;
  ~MeshCache();
  MeshCache(const MeshCache&) = delete;
  MeshCache& operator=(const MeshCache&) = delete;

  // The mesh for the key, uploaded on first use. Its VAO has the vertex attributes set; the
  // instanced draws add their per-instance attributes to it.
  GpuMesh& Get(const MeshKey& key);
  // The ground: a flat grid one unit across facing +Y, finely divided so that what shaders work
  // out per vertex (fog) still looks smooth across it.
  GpuMesh& Ground();

  // Geometry only (no GL), for tests and for the upload.
  static MeshData Build(const MeshKey& key);
  static MeshData BuildGrid(int cells);

 private:
  static std::unique_ptr<GpuMesh> Upload(const MeshKey& key, const MeshData& data);
  std::vector<std::unique_ptr<GpuMesh>> meshes_;
  std::unique_ptr<GpuMesh> ground_;
};

}  // namespace app::render
