#include "ads/remote_number.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace {

std::string_view Number(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  // from_chars takes a '-' but not a '+'; a second sign stays and fails the parse.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  return s;
}

}  // namespace

RemoteNumber ParseRemoteFloat(std::string_view text, float min, float max, float& out) {
  const std::string_view s = Number(text);
  // A double first, so that a text past a float's range reads as a number out of range.
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (s.empty() || end != s.data() + s.size()) return RemoteNumber::NotANumber;
  if (ec == std::errc::result_out_of_range) return RemoteNumber::OutOfRange;
  if (ec != std::errc() || std::isnan(v)) return RemoteNumber::NotANumber;
  if (!(v >= min && v <= max)) return RemoteNumber::OutOfRange;
  out = static_cast<float>(v);
  return RemoteNumber::Ok;
}

RemoteNumber ParseRemoteInt(std::string_view text, int32_t min, int32_t max, int32_t& out) {
  const std::string_view s = Number(text);
  int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || end != s.data() + s.size()) return RemoteNumber::NotANumber;
  if (ec == std::errc::result_out_of_range) return RemoteNumber::OutOfRange;
  if (ec != std::errc()) return RemoteNumber::NotANumber;
  if (v < min || v > max) return RemoteNumber::OutOfRange;
  out = static_cast<int32_t>(v);
  return RemoteNumber::Ok;
}
