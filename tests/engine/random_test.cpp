/*
 * Checks the random generator both directly, as Pcg32 objects, and through the static Random
 * functions, which draw from a state that the Engine seeds from its config. Exact sequences pin
 * the algorithm and the seeding, while loops over many draws check the range limits. Seeds are
 * fixed throughout, so a failure repeats on each run.
 */
#include "engine/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <set>

#include "engine/engine.h"

namespace eng {
namespace {

// The published output of the reference generator seeded with (42, 54): proves the
// algorithm itself, not just that our numbers never change.
TEST(Random, MatchesTheReferencePcg32Output) {
  Pcg32 rng(42, 54);
  const std::array<uint32_t, 6> expected = {0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                            0x83d2f293, 0xbfa4784b, 0xcbed606e};
  for (uint32_t want : expected) EXPECT_EQ(rng.NextUInt32(), want);
}

// Seed 1 is the engine's default: these values are what every platform must produce.
TEST(Random, SeedOneGivesAFixedSequence) {
  Engine e;  // EngineConfig::seed defaults to 1
  // The ints and the floats below come from one stream, so adding, removing or reordering a draw
  // shifts each value after it.
  const std::array<int32_t, 8> ints = {77, 40, 59, 44, 82, 47, 56, 97};
  for (int32_t want : ints) EXPECT_EQ(Random::Range(0, 100), want);
  const std::array<uint32_t, 4> floats = {0x3e0ea69d, 0x3eee078b, 0x3eb6630d, 0x3eabdef9};
  // 0.139307454, 0.464901298, 0.356224447, 0.335685521
  for (uint32_t want : floats) EXPECT_EQ(std::bit_cast<uint32_t>(Random::value()), want);
}

TEST(Random, ReseedingAndTheEngineSeedRepeatTheSequence) {
  EngineConfig config;
  config.seed = 987654321;
  Engine e(config);
  // A separate generator with the same seed runs in step with the engine's, one draw for one draw.
  Pcg32 same(987654321);
  std::array<int32_t, 16> first{};
  for (auto& v : first) {
    v = Random::Range(-1000, 1000);
    EXPECT_EQ(v, same.Range(-1000, 1000));
  }
  // Setting the same seed again rewinds the sequence to its first value.
  Random::InitState(987654321);
  for (int32_t v : first) EXPECT_EQ(Random::Range(-1000, 1000), v);
  Random::InitState(987654322);
  int differences = 0;
  // Each comparison adds 0 or 1. With 2000 possible values a chance match is rare, so asking for
  // more than 8 differences out of 16 leaves ample room.
  for (int32_t v : first) differences += Random::Range(-1000, 1000) != v;
  EXPECT_GT(differences, 8);
}

TEST(Random, IntRangeIncludesMinExcludesMaxAndHitsEveryValue) {
  Pcg32 rng(3);
  std::set<int32_t> seen;
  // Five values share 2000 draws, about 400 each, so a value missing from the set points to a
  // wrong range and not to bad luck.
  for (int i = 0; i < 2000; ++i) {
    const int32_t v = rng.Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    seen.insert(v);
  }
  EXPECT_EQ(seen, (std::set<int32_t>{-2, -1, 0, 1, 2}));

  // The width here is 4294967295, which overflows int32 but still fits in uint32.
  const int32_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  for (int i = 0; i < 1000; ++i) {
    const int32_t v = rng.Range(lo, hi);
    ASSERT_LT(v, hi);
  }
  EXPECT_EQ(rng.Range(0, 1), 0);
  // An empty range gives its lower bound.
  EXPECT_EQ(rng.Range(5, 5), 5);
  EXPECT_EQ(rng.Range(5, 2), 5);
  EXPECT_EQ(rng.NextBounded(0), 0u);
}

TEST(Random, FloatRangeStaysWithinBothBoundsInEitherOrder) {
  Pcg32 rng(11);
  // Both start outside 0 to 1, on the far side, so the first draw replaces them.
  float minSeen = 2, maxSeen = -1;
  for (int i = 0; i < 5000; ++i) {
    const float v = rng.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    minSeen = std::min(minSeen, v);
    maxSeen = std::max(maxSeen, v);
    const float r = rng.Range(0.1f, 0.3f);
    ASSERT_GE(r, 0.1f);
    ASSERT_LE(r, 0.3f);
    // Swapped float bounds still span the whole interval, unlike the int overload, where Range(5,
    // 2) gives 5.
    const float back = rng.Range(5.0f, -5.0f);
    ASSERT_GE(back, -5.0f);
    ASSERT_LE(back, 5.0f);
  }
  EXPECT_LT(minSeen, 0.01f);
  EXPECT_GT(maxSeen, 0.99f);
  EXPECT_EQ(rng.Range(2.5f, 2.5f), 2.5f);
}

}  // namespace
}  // namespace eng
