#pragma once
// Seeded random numbers that come out the same on every platform and standard library:
// PCG32 (O'Neill's XSH-RR variant) with our own range mapping, since the standard
// distributions are free to differ between implementations.
#include <cstdint>

namespace eng {

class Pcg32 {
 public:
  // The stream selector used unless one is given; any odd or even value works.
  static constexpr uint64_t kDefaultStream = 54;

  explicit Pcg32(uint64_t seed = 1, uint64_t stream = kDefaultStream) { Seed(seed, stream); }

  void Seed(uint64_t seed, uint64_t stream = kDefaultStream);
  uint32_t NextUInt32();
  // Uniform in [0, bound) without modulo bias; 0 when bound is 0.
  uint32_t NextBounded(uint32_t bound);

  // Uniform in [min, maxExclusive); min when the range is empty.
  int32_t Range(int32_t min, int32_t maxExclusive);
  // Uniform in [min, maxInclusive] (either order of the bounds).
  float Range(float min, float maxInclusive);
  // Uniform in [0, 1], both ends included, in steps of 2^-24.
  float Value();

 private:
  uint64_t state_ = 0;
  uint64_t inc_ = 1;
};

// The current engine's random source, seeded from EngineConfig::seed.
class Random {
 public:
  static int32_t Range(int32_t min, int32_t maxExclusive);
  static float Range(float min, float maxInclusive);
  static float value();
  // Restarts the sequence as if the engine had been created with this seed.
  static void InitState(uint64_t seed);
};

}  // namespace eng
