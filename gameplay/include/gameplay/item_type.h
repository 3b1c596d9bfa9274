#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// The kind of a carried or generated item. Values outside the three can reach the code (from
// data), and every operation answers them without error.
enum class ItemType : int32_t {
  Money = 0,
  Diamond = 1,
  HotDog = 2,
};

// The name used in level files ("Money", "Diamond", "HotDog"); nullopt for any other text.
std::optional<ItemType> ItemTypeFromName(std::string_view name);
std::string_view ItemTypeName(ItemType type);
