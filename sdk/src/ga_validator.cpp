/*
 * Checks the fields of analytics events and returns nullopt if they are acceptable, or else a text
 * naming the first problem found. The id checks share IdPart, which tests for emptiness, then
 * length, then characters. Nothing is stored or logged here; GameAnalytics passes each result to
 * Accept, which drops the event if there is a problem.
 */
#include "sdk/ga_validator.h"

#include <fmt/format.h>

#include <cmath>

namespace sdk {
namespace {

// The colon is left out because it separates the parts of an id. Bytes of non-ASCII text fail too.
bool PartChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
         c == '_' || c == '.' || c == '(' || c == ')' || c == '!' || c == '?';
}

bool LetterOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

}  // namespace

std::optional<std::string> GAValidator::IdPart(std::string_view what, std::string_view part) {
  if (part.empty()) return fmt::format("{} is empty", what);
  if (part.size() > kMaxPartLength)
    return fmt::format("{} \"{}\" is longer than {} characters", what, part, kMaxPartLength);
  for (char c : part)
    if (!PartChar(c)) return fmt::format("{} \"{}\" holds a character outside A-Z a-z 0-9 -_.()!? and space", what, part);
  return std::nullopt;
}

std::optional<std::string> GAValidator::DesignId(std::string_view id) {
  if (id.size() > kMaxIdLength) return fmt::format("id \"{}\" is longer than {} characters", id, kMaxIdLength);
  size_t parts = 0;
  size_t begin = 0;
  // Empty parts are not skipped: "a::b" fails at part 2, and so does "a:", since the search goes
  // on after the last colon.
  while (true) {
    const size_t end = id.find(':', begin);
    ++parts;
    if (parts > kMaxParts) return fmt::format("id \"{}\" has more than {} parts", id, kMaxParts);
    const std::string_view part = id.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
    if (auto problem = IdPart(fmt::format("part {} of id \"{}\"", parts, id), part)) return problem;
    if (end == std::string_view::npos) return std::nullopt;
    begin = end + 1;
  }
}

std::optional<std::string> GAValidator::DesignValue(float value) {
  if (!std::isfinite(value)) return fmt::format("value {} is not a finite number", value);
  return std::nullopt;
}

std::optional<std::string> GAValidator::Progression(std::string_view first, std::string_view second) {
  if (auto problem = IdPart("the first progression part", first)) return problem;
  // An empty second part means that none was given, so it is not an error here.
  if (!second.empty()) return IdPart("the second progression part", second);
  return std::nullopt;
}

std::optional<std::string> GAValidator::Resource(std::string_view currency, float amount, std::string_view itemType,
                                                 std::string_view itemId) {
  if (currency.empty() || currency.size() > kMaxPartLength)
    return fmt::format("currency \"{}\" must have 1 to {} letters or digits", currency, kMaxPartLength);
  for (char c : currency)
    if (!LetterOrDigit(c)) return fmt::format("currency \"{}\" holds a character other than A-Z a-z 0-9", currency);
  // The finite test is needed for NaN and infinity, as neither compares as <= 0.
  if (!std::isfinite(amount) || amount <= 0) return fmt::format("amount {} is not above 0", amount);
  if (auto problem = IdPart("item type", itemType)) return problem;
  return IdPart("item id", itemId);
}

}  // namespace sdk
