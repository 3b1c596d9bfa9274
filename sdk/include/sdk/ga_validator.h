#pragma once
// The id rules of the game-analytics SDK, as a real analytics SDK applies them before it queues
// an event. Each check returns what is wrong, or nothing when the event may go.
//
// - An id part: 1 to 64 characters of A-Z a-z 0-9, space and - _ . ( ) ! ?
// - A design id: 1 to 5 parts joined with ":", at most 256 characters in all.
// - Progression: the first part required, each given part an id part.
// - Resource: the currency 1 to 64 letters and digits (digits too, since the game's items are
//   sent as currencies: "Item004"); the amount a finite number above 0; the item type and the
//   item id id parts.
// - A design value: a finite number.
#include <optional>
#include <string>
#include <string_view>

namespace sdk {

class GAValidator {
 public:
  static constexpr size_t kMaxPartLength = 64;
  static constexpr size_t kMaxParts = 5;
  static constexpr size_t kMaxIdLength = 256;

  static std::optional<std::string> IdPart(std::string_view what, std::string_view part);
  static std::optional<std::string> DesignId(std::string_view id);
  static std::optional<std::string> DesignValue(float value);
  static std::optional<std::string> Progression(std::string_view first, std::string_view second);
  static std::optional<std::string> Resource(std::string_view currency, float amount, std::string_view itemType,
                                             std::string_view itemId);
};

}  // namespace sdk
