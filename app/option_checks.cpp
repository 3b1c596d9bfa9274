/*
 * Builds CLI11 validators whose callbacks return an empty string to accept a text and the error
 * message to refuse it. The numeric ones parse the text themselves and insist that it is used up
 * to its end. The bounds are captured by value, because a validator outlives the call that made
 * it.
 */
#include "option_checks.h"

#include <fmt/format.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace app {

CLI::Validator NumberIn(double low, double high) {
  const std::string range = fmt::format("a number from {} to {}", low, high);
  return CLI::Validator(
      [low, high, range](std::string& text) -> std::string {
        const char* begin = text.c_str();
        char* end = nullptr;
        errno = 0;
        const double value = std::strtod(begin, &end);
        // An empty text leaves end at begin, and "5s" leaves end on the "s". ERANGE catches
        // overflow such as "1e999" and also values too small for a double.
        const bool parsed = end != begin && *end == '\0' && errno != ERANGE;
        if (!parsed || !std::isfinite(value) || value < low || value > high)
          return fmt::format("expected {}, got \"{}\"", range, text);
        return {};
      },
      "NUMBER in [" + fmt::format("{} - {}", low, high) + "]");
}

CLI::Validator WholeIn(int64_t low, int64_t high) {
  return CLI::Validator(
      [low, high](std::string& text) -> std::string {
        int64_t value = 0;
        const char* first = text.data();
        const char* last = text.data() + text.size();
        // from_chars takes no leading space or plus sign, so "+5" is refused; "1e3" stops at the
        // "e" and fails the end test.
        const auto [end, error] = std::from_chars(first, last, value);
        if (text.empty() || error != std::errc{} || end != last || value < low || value > high)
          return fmt::format("expected a whole number from {} to {}, got \"{}\"", low, high, text);
        return {};
      },
      fmt::format("INT in [{} - {}]", low, high));
}

CLI::Validator Uint64Number() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        uint64_t value = 0;
        const char* first = text.data();
        const char* last = text.data() + text.size();
        // For an unsigned type from_chars does not accept a minus sign, so "-1" is an error
        // instead of wrapping round; 2^64 is reported as out of range.
        const auto [end, error] = std::from_chars(first, last, value);
        if (text.empty() || error != std::errc{} || end != last)
          return fmt::format("expected a whole number from 0 to {}, got \"{}\"", UINT64_MAX, text);
        return {};
      },
      "UINT64");
}

CLI::Validator NonEmpty(const std::string& what) {
  return CLI::Validator(
      [what](std::string& text) -> std::string {
        return text.empty() ? "expected " + what + ", got an empty text" : std::string{};
      },
      "");
}

}  // namespace app
