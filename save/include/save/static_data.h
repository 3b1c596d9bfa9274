#pragma once
// Process-wide values that live in the preferences rather than in the save file.
#include <cstdint>
#include <string_view>

class StaticData {
 public:
  static constexpr std::string_view kMissionProgressKey = "MissionProgress";

  // The mission the guide is at. 0 at the start of the process: the getter never reads the
  // preferences; the mission guide passes the stored value through the setter when it starts.
  static inline int32_t missionProgress = 0;

  static int32_t MissionProgress() { return missionProgress; }
  // Stores the value and writes it as the integer preference "MissionProgress".
  static void SetMissionProgress(int32_t value);
};
