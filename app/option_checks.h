#pragma once
// Checks for command-line values that CLI11's own validators let through: "nan" passes every
// range test (all comparisons with it are false), "-1" converts to 2^64 - 1 for an unsigned
// option, and an empty text reads as "not given".
#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>

namespace app {

// The bounds of the counts a run may ask for: far past any real use, and small enough that a
// slip of the finger ("--bench-items 99999999") is an error rather than a machine filled up.
inline constexpr int64_t kMaxLevels = 100000;
inline constexpr int64_t kMaxBenchFrames = 10000000;
inline constexpr int64_t kMaxBenchItems = 100000;

// A finite number from `low` to `high`.
CLI::Validator NumberIn(double low, double high);
// A whole number from `low` to `high`; the error quotes the range, not CLI11's 309-digit one.
CLI::Validator WholeIn(int64_t low, int64_t high);
// A whole number from 0 to 2^64 - 1, without a sign.
CLI::Validator Uint64Number();
// Any text but the empty one; `what` says what is expected ("a directory").
CLI::Validator NonEmpty(const std::string& what);

}  // namespace app
