/*
 * Cuts the text at its first x or X and yields a size only if both sides parse as whole numbers.
 */
#include "window_size.h"

#include <charconv>
#include <system_error>

namespace app {
namespace {

bool ParseSide(std::string_view text, int& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // from_chars stops without error at a later non-digit; comparing end refuses the "960x2" left
  // over from "540x960x2".
  return ec == std::errc{} && end == text.data() + text.size() && out >= 1 && out <= 16384;
}

}  // namespace

std::optional<WindowSize> WindowSize::Parse(std::string_view text) {
  size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return std::nullopt;
  WindowSize size;
  if (!ParseSide(text.substr(0, x), size.width) || !ParseSide(text.substr(x + 1), size.height))
    return std::nullopt;
  return size;
}

}  // namespace app
