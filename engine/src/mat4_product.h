#pragma once
// The product of two 4x4 matrices, four lanes at a time. Each lane does the very operations of
// glm's operator*, in its order (a column is ((a0 x + a1 y) + a2 z) + a3 w), and the build allows
// no fused multiply-adds, so the result is glm's to the bit, signed zeros and NaNs included; it
// only takes a quarter of the instructions where the compiler does not pair the lanes itself.
#include <glm/glm.hpp>

#include <cstring>

namespace eng {

inline glm::mat4 Mat4Product(const glm::mat4& a, const glm::mat4& b) {
  typedef float Lanes __attribute__((vector_size(16)));
  auto load = [](const glm::vec4& v) {
    Lanes l;
    std::memcpy(&l, &v, sizeof l);
    return l;
  };
  const Lanes a0 = load(a[0]), a1 = load(a[1]), a2 = load(a[2]), a3 = load(a[3]);
  glm::mat4 r;
  for (int c = 0; c < 4; ++c) {
    const glm::vec4& bc = b[c];
    const Lanes col = a0 * bc.x + a1 * bc.y + a2 * bc.z + a3 * bc.w;
    std::memcpy(&r[c], &col, sizeof col);
  }
  return r;
}

}  // namespace eng
