#pragma once
// The save record: the progress of the current level, written whole as one compact JSON
// object. Fields are declared in the order of the keys in the file.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One node's saved state.
struct Node {
  // The node is finished: its next node was shown, or the level end was reached.
  bool nodeUnlock = false;
  // One entry per area of the node, by area id: true once bought. Absent until the level start
  // fills it.
  std::optional<std::vector<bool>> areaUnlock;
  int32_t staffLevel = 0;
  int32_t coinLevel = 0;

  friend bool operator==(const Node&, const Node&) = default;
};

struct UserData {
  int32_t level = 0;
  int32_t moveSpeedLevel = 0;
  int32_t collectSpeedLevel = 0;
  int32_t carryLevel = 0;
  // One entry per node of the level scene, by node id; absent on a new level.
  std::optional<std::vector<Node>> nodes;

  friend bool operator==(const UserData&, const UserData&) = default;

  // The compact file text: no whitespace, keys in field order, null for an absent list.
  std::string ToJson() const;

  // Reads the file text. Keys that name no field are skipped, missing keys keep their new-record
  // value and null reads as an absent list. Text that is not JSON, or whose values have the
  // wrong type or do not fit, gives nothing and the first problem in `error`, naming `file` and
  // the JSON path (engine/json_site.h).
  static std::optional<UserData> FromJson(std::string_view text, std::string* error = nullptr,
                                          const std::string& file = "save record");
};
