/*
 * Updates the mission progress in memory, then in the preferences.
 */
#include "save/static_data.h"

#include "engine/prefs.h"

void StaticData::SetMissionProgress(int32_t value) {
  missionProgress = value;
  eng::Prefs::SetInt(kMissionProgressKey, value);
}
