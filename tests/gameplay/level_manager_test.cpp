/*
 * Checks the manager's two speeds with no level started: they begin at the level 0 values, and an
 * upgrade call sets the speed for the level passed in.
 */
#include <gtest/gtest.h>

#include "gameplay/level_manager.h"
#include "gameplay_fixture.h"

namespace {

using LevelManagerTest = gptest::GameplayTest;

TEST_F(LevelManagerTest, SpeedsBeforeTheLevelStartAndAfterUpgrades) {
  LevelManager* level = prefabs::BuildLevelManager(4);
  EXPECT_EQ(LevelManager::Instance(), level);
  EXPECT_EQ(level->maxUpgradeLevel, 4);
  EXPECT_EQ(level->moveSpeed, 5.0f);
  EXPECT_EQ(level->carrySpeed, 0.15f);

  struct Case {
    int level;
    float move, carry;
  };
  // Each level adds 0.5 to the move speed and multiplies the carry time by 0.9: level 2 gives 5 +
  // 2 * 0.5 = 6.0 and 0.15 * 0.9 * 0.9 = 0.1215.
  const Case cases[] = {{0, 5.0f, 0.15f}, {1, 5.5f, 0.135f}, {2, 6.0f, 0.1215f}, {3, 6.5f, 0.10935f}, {4, 7.0f, 0.098415f}};
  for (const Case& c : cases) {
    level->UpgradeMoveSpeed(c.level);
    level->UpgradeCarrySpeed(c.level);
    EXPECT_EQ(level->moveSpeed, c.move) << c.level;
    EXPECT_NEAR(level->carrySpeed, c.carry, 1e-7f) << c.level;
  }
  level->UpgradeCarrySpeed(0);
  EXPECT_EQ(level->carrySpeed, 0.15f);  // exactly
}

}  // namespace
