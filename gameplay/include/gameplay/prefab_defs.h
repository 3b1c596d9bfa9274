#pragma once
// Plain definitions of the gameplay prefabs, with defaults, as level files describe them. The
// builders in prefabs.h turn them into scene objects; prefab_json.h reads them from JSON.
#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gameplay/item_type.h"

// Resource path of the standard item template (money, diamond and hot-dog visuals, all off).
inline constexpr const char* kItemTemplatePath = "Prefabs/Money";

struct PlayerDef {
  glm::vec3 position{0.0f};
  float yaw = 0.0f;  // degrees about world up; 0 faces +z
  float radius = 0.4f;
  float height = 1.8f;
  // The money anchor on the character's back, in the character's local space.
  glm::vec3 carryAnchor{0.0f, 1.0f, -0.45f};
  int32_t diamondMax = 0;
  int32_t hotDogMax = 0;
  glm::vec4 color{0.25f, 0.45f, 0.9f, 1.0f};
};

struct GeneratorDef {
  std::string name = "Generator";
  // The centre of the pile's first layer, on the ground.
  glm::vec3 position{0.0f};
  float yaw = 0.0f;
  int32_t width = 3;   // >= 1
  int32_t length = 2;  // >= 1
  int32_t maxBase = 10;
  int32_t creatSpeedBase = 20;
  ItemType itemType = ItemType::Money;
  std::string itemTemplate = kItemTemplatePath;
  // The pick-up zone, relative to the generator (its centre on the ground) and its extents.
  glm::vec3 zoneOffset{0.0f, 0.0f, 2.0f};
  glm::vec3 zoneSize{2.5f, 2.0f, 2.5f};
  // Whether the generator and its zone start switched on (an area switches them on when it is
  // bought; until then no spawn time accrues).
  bool active = true;
};

struct StarterSpotsDef {
  std::string name = "FirstMoneyArea";
  glm::vec3 position{0.0f};
  // Each spot's place relative to `position`.
  std::vector<glm::vec3> spots;
  glm::vec3 spotSize{1.0f, 2.0f, 1.0f};
  std::string itemTemplate = kItemTemplatePath;
};

struct PayZoneDef {
  std::string name = "BuyArea";
  glm::vec3 position{0.0f};
  float yaw = 0.0f;
  glm::vec3 size{2.5f, 2.0f, 2.5f};
  int32_t cost = 0;  // items
  // Where paid items fly to, relative to the zone.
  glm::vec3 moneyPos{0.0f, 0.1f, 0.0f};
};

// A next-node pay zone; the price is the node's.
struct NextNodeZoneDef {
  std::string name = "BuyNode";
  glm::vec3 position{0.0f};
  float yaw = 0.0f;
  glm::vec3 size{3.0f, 2.0f, 3.0f};
  glm::vec3 moneyPos{0.0f, 0.1f, 0.0f};
  bool hideWhenFinished = false;  // marking and label go once the node is finished
};

struct HudDef {
  float joystickSize = 220.0f;  // the base's width and height, pixels
  float knobSize = 90.0f;
  float range = 0.5f;
  glm::vec2 moneyLabelSize{260.0f, 60.0f};
  float moneyFontSize = 36.0f;
};

// A hired helper: a smaller character in a colour of its own, with a crate on its back that its
// money stack rises from.
struct StaffDef {
  float moveSpeed = 4.0f;  // distance units per second
  int32_t carryLimit = 20;  // money items
  float radius = 0.35f;
  float height = 1.5f;
  glm::vec3 carryAnchor{0.0f, 0.95f, -0.4f};
  glm::vec4 color{0.95f, 0.55f, 0.15f, 1.0f};
};
