#pragma once
// One entry of the mission guide's list, filled per scene object.
#include <vector>

#include "engine/game_object.h"
#include "engine/ref.h"

class IMissionBase;

struct Mission {
  // The object that carries the mission component.
  eng::Ref<eng::GameObject> missionGameobject;
  // The mission component; filled from missionGameobject when the guide is created, or by
  // MissionManager::SetMissionGameObject.
  IMissionBase* missionEvent = nullptr;
  // Places to mark with arrows (an object's transform is the place).
  std::vector<eng::Ref<eng::GameObject>> arrowsPosition;
  // A camera target for the mission; the guide stores it, the mission may use it.
  eng::Ref<eng::GameObject> cameraTarget;
};
