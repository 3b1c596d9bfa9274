#include "engine/random.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/services.h"

namespace eng {

void Pcg32::Seed(uint64_t seed, uint64_t stream) {
  state_ = 0;
  inc_ = (stream << 1u) | 1u;
  NextUInt32();
  state_ += seed;
  NextUInt32();
}

uint32_t Pcg32::NextUInt32() {
  const uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

uint32_t Pcg32::NextBounded(uint32_t bound) {
  if (bound == 0) return 0;
  // Values below 2^32 mod bound would make the low results more likely; draw again instead.
  const uint32_t threshold = (0u - bound) % bound;
  for (;;) {
    const uint32_t r = NextUInt32();
    if (r >= threshold) return r % bound;
  }
}

int32_t Pcg32::Range(int32_t min, int32_t maxExclusive) {
  if (maxExclusive <= min) return min;
  const auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - min);
  return static_cast<int32_t>(static_cast<int64_t>(min) + NextBounded(span));
}

float Pcg32::Value() {
  // 24 bits fit a float's mantissa exactly, and dividing by 2^24 - 1 reaches 1 itself.
  return static_cast<float>(NextUInt32() >> 8) / 16777215.0f;
}

float Pcg32::Range(float min, float maxInclusive) {
  const float t = Value();
  // fmaf rounds once on every platform; a plain a + b * t may be fused on some and not others.
  float r = std::fma(maxInclusive - min, t, min);
  const float lo = min < maxInclusive ? min : maxInclusive;
  const float hi = min < maxInclusive ? maxInclusive : min;
  if (r < lo) r = lo;
  if (r > hi) r = hi;
  return r;
}

int32_t Random::Range(int32_t min, int32_t maxExclusive) {
  return Engine::Get().services().random().Range(min, maxExclusive);
}

float Random::Range(float min, float maxInclusive) {
  return Engine::Get().services().random().Range(min, maxInclusive);
}

float Random::value() { return Engine::Get().services().random().Value(); }

void Random::InitState(uint64_t seed) { Engine::Get().services().random().Seed(seed); }

}  // namespace eng
