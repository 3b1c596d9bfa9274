#pragma once
// The per-level manager: the values play reads (move speed, collect pause, top upgrade level)
// and the two formulas that recompute the speeds from upgrade levels. The level start, the node
// handling and the level change build on this class.
#include <cstdint>

#include "framework/scene_singleton.h"

class LevelManager : public SceneSingleton<LevelManager> {
 public:
  // The highest level of every upgrade row; set per scene object.
  int32_t maxUpgradeLevel = 0;
  // Distance units per second; read by the player's movement every frame.
  float moveSpeed = 5.0f;
  // Seconds between two items handed over by one pick-up zone; read at the start of each pause.
  float carrySpeed = 0.15f;

  // 5 + 0.5 x level.
  void UpgradeMoveSpeed(int level);
  // 0.15 x 0.9^level, the power taken in single precision.
  void UpgradeCarrySpeed(int level);

  static float MoveSpeedFor(int level);
  static float CarrySpeedFor(int level);
};
