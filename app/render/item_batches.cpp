/*
 * Upload culls instances against the view's planes, packs the survivors into a CPU array and
 * records one slice for each batch that kept any; Draw then walks those slices. Draw reads
 * whatever the latest Upload left, so Upload must run first, and both need a current GL context.
 */
#include "render/item_batches.h"

#include <algorithm>

namespace app::render {

ItemBatches::~ItemBatches() {
  if (buffer_) glDeleteBuffers(1, &buffer_);
}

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
  // In clip space a visible point has x, y and z between -w and w, so each bound is the w row plus
  // or minus another row.
  const glm::vec4 raw[6] = {w + x, w - x, w + y, w - y, w + z, w - z};
  // Unit normals make the plane equation a distance in world units, which MayBeVisible compares
  // with a radius.
  for (int i = 0; i < 6; ++i) planes[i] = raw[i] / glm::length(glm::vec3(raw[i]));
}

bool ItemBatches::MayBeVisible(const glm::mat4& model, float radius, const glm::vec4 (&planes)[6]) {
  const glm::vec3 centre(model[3]);
  const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                glm::length(glm::vec3(model[2]))});
  // The longest axis sets the sphere's size: radius 0.5 under scales 1, 3 and 2 gives 1.5.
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
  size_t instances = 0;
  for (size_t l = 0; l < lists.size(); ++l) {
    for (const MeshBatch& batch : *lists[l]) {
      if (batch.instances.empty()) continue;
      // Get may build the mesh here and rebind GL_ARRAY_BUFFER, so buffer_ is bound only after
      // this loop.
      const float radius = meshes.Get(batch.key).radius;
      const size_t first = instances;
      for (const MeshInstance& instance : batch.instances) {
        if (!MayBeVisible(instance.model, radius, planes)) continue;
        staging_.resize(staging_.size() + 4);
        Pack(instance, &staging_[staging_.size() - 4]);
        ++instances;
      }
      // With 10 instances already packed and 3 of 5 kept, the slice is first 10, count 3.
      if (instances > first) slices_.push_back({l, batch.key, first, instances - first});
    }
  }
  uploaded_ = instances;

  if (!buffer_) glGenBuffers(1, &buffer_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const size_t bytes = staging_.size() * sizeof(glm::vec4);
  // Grows with headroom and never shrinks: 1000 instances need 64000 bytes and reserve 81024.
  if (bytes > capacity_) capacity_ = bytes + bytes / 4 + 1024;
  // Re-specifying the whole store orphans last frame's, so the driver need not wait for draws
  // still reading it.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), staging_.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void ItemBatches::Draw(MeshCache& meshes, size_t list, unsigned shapes) {
  constexpr GLsizei kStride = 4 * sizeof(glm::vec4);
  for (const Slice& s : slices_) {
    if (s.list != list || !(shapes & Bit(s.key.shape))) continue;
    GpuMesh& mesh = meshes.Get(s.key);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // The slice's start goes into the attribute offsets, and slices sharing a mesh share its VAO,
    // so the pointers are set again for each draw.
    const size_t base = s.first * kStride;
    for (GLuint k = 0; k < 4; ++k) {
      const GLuint slot = kRowSlot + k;
      glEnableVertexAttribArray(slot);
      glVertexAttribPointer(slot, 4, GL_FLOAT, GL_FALSE, kStride,
                            reinterpret_cast<const void*>(base + k * sizeof(glm::vec4)));
      glVertexAttribDivisor(slot, 1);
    }
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(s.count));
    ++drawCalls_;
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace app::render
