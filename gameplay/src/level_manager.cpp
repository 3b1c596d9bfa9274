#include "gameplay/level_manager.h"

#include <cmath>

float LevelManager::MoveSpeedFor(int level) { return 5.0f + 0.5f * static_cast<float>(level); }

float LevelManager::CarrySpeedFor(int level) {
  return 0.15f * std::pow(0.9f, static_cast<float>(level));
}

void LevelManager::UpgradeMoveSpeed(int level) { moveSpeed = MoveSpeedFor(level); }

void LevelManager::UpgradeCarrySpeed(int level) { carrySpeed = CarrySpeedFor(level); }
