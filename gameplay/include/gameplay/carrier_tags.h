#pragma once
// The tags of the objects zones deal with: the player and staff carriers.
#include <string_view>

#include "engine/game_object.h"

inline constexpr std::string_view kPlayerTag = "Player";
inline constexpr std::string_view kStaffTag = "Staff";

inline bool IsCarrierTag(const eng::GameObject& go) {
  return go.CompareTag(kPlayerTag) || go.CompareTag(kStaffTag);
}
