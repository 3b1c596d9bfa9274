#pragma once
// Draws batches of mesh instances: one instanced draw per batch, so a thousand items on piles
// cost a handful of draws. All instances of a frame go up in one buffer upload, four vec4 each
// (the rows of the model matrix, then the colour); each batch points the per-instance
// attributes at its slice. Instances wholly outside the view are left out.
//
// Where instancing is slow (a software renderer that runs an instanced draw as one draw per
// instance, as the browser's SwiftShader does), batches of many small meshes can instead be
// merged: placed and lit-ready in world space on the CPU, into one vertex buffer drawn once,
// through the same shaders (the per-instance rows then stand constant at the identity).
#include <epoxy/gl.h>

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

#include "render/mesh_cache.h"
#include "render/scene_collector.h"

namespace app::render {

class ItemBatches {
 public:
  // Per-instance attribute slots: the three rows of the model matrix, then the colour.
  static constexpr GLuint kRowSlot = 2;
  static constexpr GLuint kColorSlot = 5;

  ItemBatches() = default;
  ~ItemBatches();
  ItemBatches(const ItemBatches&) = delete;
  ItemBatches& operator=(const ItemBatches&) = delete;

  // Uploads the instances of every batch of every list given (in order), leaving out those
  // wholly outside the view; Draw(meshes, i) then draws the batches that came from the i-th list.
  void Upload(MeshCache& meshes, const std::vector<const std::vector<MeshBatch>*>& lists,
              const glm::mat4& viewProjection);
  // Draws, with the program in use, the batches of the list whose shape is in `shapes` (bits of
  // 1 << MeshShape).
  static constexpr unsigned kAllShapes = ~0u;
  static constexpr unsigned Bit(eng::MeshShape s) { return 1u << static_cast<unsigned>(s); }
  void Draw(MeshCache& meshes, size_t list, unsigned shapes = kAllShapes);

  // Batches of at least `instances` instances of a mesh of at most kMergedMeshVertices
  // vertices, of a shape in `shapes`, are merged from the next Upload on; 0 (the default) merges
  // none. Only for shaders that read no mesh-local coordinates (merged vertices are in world
  // space).
  static constexpr size_t kMergedMeshVertices = 64;
  void SetMergeFrom(size_t instances, unsigned shapes) {
    mergeFrom_ = instances;
    mergeShapes_ = shapes;
  }

  size_t drawCalls() const { return drawCalls_; }
  size_t uploaded() const { return uploaded_; }
  void ResetCounters() { drawCalls_ = 0; }

  // The four vec4 of an instance.
  static void Pack(const MeshInstance& instance, glm::vec4* out);
  // Whether a mesh of bounding radius `radius` placed by `model` may show in the view.
  static bool MayBeVisible(const glm::mat4& model, float radius, const glm::vec4 (&planes)[6]);
  // The six planes of the view volume (normals inwards), from its view-projection matrix.
  static void ViewPlanes(const glm::mat4& viewProjection, glm::vec4 (&planes)[6]);

 private:
  struct Slice {
    size_t list;
    MeshKey key;
    size_t first;  // instance where the slice starts; for a merged one, its first index
    size_t count;  // instances; for a merged one, indices
    bool merged = false;
  };
  // A merged batch's vertex: world position, the normal through the model's cofactor matrix
  // (the shader normalises it), the colour.
  struct MergedVertex {
    float position[3];
    float normal[3];
    float color[4];
  };
  void Merge(const GpuMesh& mesh, const MeshInstance& instance);
  void UploadMerged();
  void DrawMerged(const Slice& s);
  size_t mergeFrom_ = 0;
  unsigned mergeShapes_ = 0;
  GLuint mergedVao_ = 0, mergedVertices_ = 0, mergedIndices_ = 0;
  size_t mergedVertexBytes_ = 0, mergedIndexBytes_ = 0;  // what the buffers hold
  std::vector<MergedVertex> mergedStaging_;
  std::vector<uint32_t> mergedIndexStaging_;
  GLuint buffer_ = 0;
  size_t capacity_ = 0;  // bytes the buffer holds
  std::vector<glm::vec4> staging_;
  std::vector<Slice> slices_;
  size_t drawCalls_ = 0;
  size_t uploaded_ = 0;
};

}  // namespace app::render
