/*
 * Draws batches of mesh instances with few draw calls. Upload runs first in a frame: it drops
 * instances outside the view, then either packs each one into an instance buffer or, for large
 * batches of small meshes, bakes the vertices into one world-space mesh. Each batch with something
 * left becomes a slice that records its list, its shape and its range in one of the two buffers.
 * Draw then walks the slices in that order and may be called several times for different lists and
 * shapes on the same upload.
 */
#include "render/item_batches.h"

#include <algorithm>
#include <cstddef>

namespace app::render {

// A name of 0 means the object was never created, so an unused instance makes no GL call here.
// Otherwise the GL context has to be current still.
ItemBatches::~ItemBatches() {
  if (buffer_) glDeleteBuffers(1, &buffer_);
  if (mergedVertices_) glDeleteBuffers(1, &mergedVertices_);
  if (mergedIndices_) glDeleteBuffers(1, &mergedIndices_);
  if (mergedVao_) glDeleteVertexArrays(1, &mergedVao_);
}

// Appends one instance to the merged mesh: positions go through the model matrix on the CPU, and
// the instance's colour is repeated on each vertex.
void ItemBatches::Merge(const GpuMesh& mesh, const MeshInstance& instance) {
  const glm::mat4& m = instance.model;
  // As the mesh shader does it per vertex: the cofactor matrix carries normals through
  // non-uniform scales.
  const glm::vec3 c0(m[0]), c1(m[1]), c2(m[2]);
  // For a scale of (2, 1, 1) this gives the diagonal (1, 2, 2), the inverse transpose times the
  // determinant: the right direction, but not unit length.
  const glm::mat3 cofactor(glm::cross(c1, c2), glm::cross(c2, c0), glm::cross(c0, c1));
  // Taken before any vertex is added. After a first mesh of 24 vertices, index 0 of the next
  // becomes 24; the sums are 32-bit because the merged mesh may pass the 65535 that the mesh's own
  // indices can hold.
  const auto base = static_cast<uint32_t>(mergedStaging_.size());
  for (const MeshVertex& v : mesh.data.vertices) {
    const glm::vec3 p(m * glm::vec4(v.position[0], v.position[1], v.position[2], 1.0f));
    const glm::vec3 n = cofactor * glm::vec3(v.normal[0], v.normal[1], v.normal[2]);
    const glm::vec4& c = instance.color;
    mergedStaging_.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {c.r, c.g, c.b, c.a}});
  }
  for (uint16_t i : mesh.data.indices) mergedIndexStaging_.push_back(base + i);
}

void ItemBatches::UploadMerged() {
  // The buffers then keep their old contents, which no slice of this frame refers to.
  if (mergedStaging_.empty()) return;
  // Created on first use. The VAO remembers the layout and the buffer names, so giving the buffers
  // new storage later does not require setting the pointers again.
  if (!mergedVao_) {
    glGenVertexArrays(1, &mergedVao_);
    glGenBuffers(1, &mergedVertices_);
    glGenBuffers(1, &mergedIndices_);
    glBindVertexArray(mergedVao_);
    glBindBuffer(GL_ARRAY_BUFFER, mergedVertices_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mergedIndices_);
    constexpr GLsizei kStride = sizeof(MergedVertex);
    glEnableVertexAttribArray(MeshCache::kPositionSlot);
    glVertexAttribPointer(MeshCache::kPositionSlot, 3, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(offsetof(MergedVertex, position)));
    glEnableVertexAttribArray(MeshCache::kNormalSlot);
    glVertexAttribPointer(MeshCache::kNormalSlot, 3, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(offsetof(MergedVertex, normal)));
    glEnableVertexAttribArray(kColorSlot);
    glVertexAttribPointer(kColorSlot, 4, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(offsetof(MergedVertex, color)));
    // The rows' slots stay without arrays: they read the constant values DrawMerged sets.
    for (GLuint k = 0; k < 3; ++k) glDisableVertexAttribArray(kRowSlot + k);
    glBindVertexArray(0);
  }
  // Whole stores re-specified each frame, as for the instances (orphaning), grown with room.
  const size_t vertexBytes = mergedStaging_.size() * sizeof(MergedVertex);
  const size_t indexBytes = mergedIndexStaging_.size() * sizeof(uint32_t);
  // The size only grows, with a quarter to spare: 1000 bytes reserve 1250, and the store stays
  // that size until a frame needs more.
  if (vertexBytes > mergedVertexBytes_) mergedVertexBytes_ = vertexBytes + vertexBytes / 4;
  if (indexBytes > mergedIndexBytes_) mergedIndexBytes_ = indexBytes + indexBytes / 4;
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, mergedVertices_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mergedVertexBytes_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), mergedStaging_.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  // The element buffer is bound through the VAO, which holds that binding.
  glBindVertexArray(mergedVao_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mergedIndexBytes_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), mergedIndexStaging_.data());
  glBindVertexArray(0);
}

// Constant attribute values belong to the context and not to the VAO, so they are set before every
// merged draw.
void ItemBatches::DrawMerged(const Slice& s) {
  glBindVertexArray(mergedVao_);
  // The identity's rows: the vertices are already in world space.
  glVertexAttrib4f(kRowSlot + 0, 1.0f, 0.0f, 0.0f, 0.0f);
  glVertexAttrib4f(kRowSlot + 1, 0.0f, 1.0f, 0.0f, 0.0f);
  glVertexAttrib4f(kRowSlot + 2, 0.0f, 0.0f, 1.0f, 0.0f);
  // The offset is in bytes while s.first counts indices: a slice starting at index 36 begins at
  // byte 144.
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(s.count), GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(s.first * sizeof(uint32_t)));
  ++drawCalls_;
}

// Writes four vectors, so out needs room for 64 bytes. The matrix's last row is left out, being
// (0, 0, 0, 1) for an affine transform.
void ItemBatches::Pack(const MeshInstance& instance, glm::vec4* out) {
  // glm is column-major: m[column][row].
  const glm::mat4& m = instance.model;
  for (int row = 0; row < 3; ++row) out[row] = glm::vec4(m[0][row], m[1][row], m[2][row], m[3][row]);
  out[3] = instance.color;
}

void ItemBatches::ViewPlanes(const glm::mat4& vp, glm::vec4 (&planes)[6]) {
  // Rows of the matrix (glm is column-major: m[column][row]).
  auto row = [&](int r) { return glm::vec4(vp[0][r], vp[1][r], vp[2][r], vp[3][r]); };
  const glm::vec4 x = row(0), y = row(1), z = row(2), w = row(3);
  // A point is inside when -w <= x <= w in clip space, and likewise for y and z, so each sum or
  // difference is a plane that is positive inside. Dividing by the normal's length makes the
  // result a distance in world units.
  const glm::vec4 raw[6] = {w + x, w - x, w + y, w - y, w + z, w - z};
  for (int i = 0; i < 6; ++i) planes[i] = raw[i] / glm::length(glm::vec3(raw[i]));
}

bool ItemBatches::MayBeVisible(const glm::mat4& model, float radius, const glm::vec4 (&planes)[6]) {
  const glm::vec3 centre(model[3]);
  const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                glm::length(glm::vec3(model[2]))});
  const float r = radius * scale;
  for (const glm::vec4& p : planes)
    if (glm::dot(glm::vec3(p), centre) + p.w < -r) return false;
  return true;
}

void ItemBatches::Upload(MeshCache& meshes, const std::vector<const std::vector<MeshBatch>*>& lists,
                         const glm::mat4& viewProjection) {
  glm::vec4 planes[6];
  ViewPlanes(viewProjection, planes);
  slices_.clear();
  staging_.clear();
  mergedStaging_.clear();
  mergedIndexStaging_.clear();
  size_t instances = 0, merged = 0;
  for (size_t l = 0; l < lists.size(); ++l) {
    for (const MeshBatch& batch : *lists[l]) {
      if (batch.instances.empty()) continue;
      const GpuMesh& mesh = meshes.Get(batch.key);
      const float radius = mesh.radius;
      // The batch is counted before culling, so turning the camera does not switch it between the
      // two paths. A mergeFrom_ of 0 turns merging off.
      if (mergeFrom_ > 0 && batch.instances.size() >= mergeFrom_ && (mergeShapes_ & Bit(batch.key.shape)) &&
          mesh.data.vertices.size() <= kMergedMeshVertices) {
        const size_t firstIndex = mergedIndexStaging_.size();
        for (const MeshInstance& instance : batch.instances) {
          if (!MayBeVisible(instance.model, radius, planes)) continue;
          Merge(mesh, instance);
          ++merged;
        }
        const size_t count = mergedIndexStaging_.size() - firstIndex;
        if (count > 0) slices_.push_back({l, batch.key, firstIndex, count, /*merged=*/true});
        continue;
      }
      // Counted in instances, not vectors: instance 3 starts at vector 12 of the staging array.
      const size_t first = instances;
      for (const MeshInstance& instance : batch.instances) {
        if (!MayBeVisible(instance.model, radius, planes)) continue;
        staging_.resize(staging_.size() + 4);
        // The address is taken after the resize, which may move the array.
        Pack(instance, &staging_[staging_.size() - 4]);
        ++instances;
      }
      if (instances > first) slices_.push_back({l, batch.key, first, instances - first});
    }
  }
  uploaded_ = instances + merged;

  if (!buffer_) glGenBuffers(1, &buffer_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const size_t bytes = staging_.size() * sizeof(glm::vec4);
  // 100 instances take 6400 bytes and reserve 6400 + 1600 + 1024 = 9024.
  if (bytes > capacity_) capacity_ = bytes + bytes / 4 + 1024;
  // Re-specifying the whole store orphans last frame's, so the driver need not wait for draws
  // still reading it.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), staging_.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  UploadMerged();
}

void ItemBatches::Draw(MeshCache& meshes, size_t list, unsigned shapes) {
  constexpr GLsizei kStride = 4 * sizeof(glm::vec4);
  for (const Slice& s : slices_) {
    if (s.list != list || !(shapes & Bit(s.key.shape))) continue;
    if (s.merged) {
      DrawMerged(s);
      continue;
    }
    GpuMesh& mesh = meshes.Get(s.key);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // glDrawElementsInstanced starts at instance 0, so the slice's start goes into the attribute
    // pointers instead: instance 3 is byte 192. They are therefore set again for each slice.
    const size_t base = s.first * kStride;
    for (GLuint k = 0; k < 4; ++k) {
      const GLuint slot = kRowSlot + k;
      glEnableVertexAttribArray(slot);
      glVertexAttribPointer(slot, 4, GL_FLOAT, GL_FALSE, kStride,
                            reinterpret_cast<const void*>(base + k * sizeof(glm::vec4)));
      // A divisor of 1 moves on once per instance; with 0 each vertex would read a different row.
      glVertexAttribDivisor(slot, 1);
    }
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(s.count));
    ++drawCalls_;
  }
  // Unbound so that later buffer or attribute calls do not alter the last mesh's VAO.
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace app::render
