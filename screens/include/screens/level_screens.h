#pragma once
// What this library adds to every level scene the level builder makes (gameplay's
// level_builder.h): the camera rig on the player, the upgrade zone with the level's nodes, the
// upgrade panel behind the screen manager, and in World 0 and World 1 the mission guide of the first minute.
#include "gameplay/level_builder.h"
#include "screens/screen_prefabs.h"

namespace screen_prefabs {

struct LevelScreens {
  CameraRigParts camera;
  UpgradeZoneParts upgradeZone;
  UpgradePanelParts upgradePanel;
  GuideParts guide;  // empty beyond World 1
  SoundButtonParts soundButton;
};

LevelScreens BuildLevelScreens(const LevelDef& def, BuiltLevel& level);

// The same as a level add-on, for BuildListOptions::levelAddOns.
void AddLevelScreens(const LevelDef& def, BuiltLevel& level);

}  // namespace screen_prefabs
