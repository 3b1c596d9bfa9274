/*
 * Converts item types to and from their exact, case-sensitive names; an unknown name gives
 * nullopt, and a value outside the enum gives "?".
 */
#include "gameplay/item_type.h"

std::optional<ItemType> ItemTypeFromName(std::string_view name) {
  if (name == "Money") return ItemType::Money;
  if (name == "Diamond") return ItemType::Diamond;
  if (name == "HotDog") return ItemType::HotDog;
  return std::nullopt;
}

std::string_view ItemTypeName(ItemType type) {
  switch (type) {
    case ItemType::Money:
      return "Money";
    case ItemType::Diamond:
      return "Diamond";
    case ItemType::HotDog:
      return "HotDog";
  }
  return "?";
}
