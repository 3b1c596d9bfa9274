#pragma once
// Checks for command-line values that CLI11's own validators let through: "nan" passes every
// range test (all comparisons with it are false), "-1" converts to 2^64 - 1 for an unsigned
// option, and an empty text reads as "not given".
#include <CLI/CLI.hpp>

#include <string>

namespace app {

// A finite number from `low` to `high`.
CLI::Validator NumberIn(double low, double high);
// A whole number from 0 to 2^64 - 1, without a sign.
CLI::Validator Uint64Number();
// Any text but the empty one; `what` says what is expected ("a directory").
CLI::Validator NonEmpty(const std::string& what);

}  // namespace app
