#pragma once
// The mission guide: an ordered list of missions, the current one kept in the preference
// "MissionProgress" through StaticData. The guide starts the current mission's listener on the
// update hub and places and clears arrows; the missions themselves decide when they are done and
// move the guide on.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "framework/action.h"
#include "framework/scene_singleton.h"
#include "screens/i_mission_base.h"
#include "screens/mission.h"

class MissionManager : public SceneSingleton<MissionManager> {
 public:
  // Arrows stand at this height whatever the height of the place they mark.
  static constexpr float kArrowHeight = 5.0f;

  // Template path of the arrow placed over each of a mission's places; set per scene object.
  std::string tableArrow;
  std::vector<Mission> missions;
  // A second arrow template; stored only.
  std::string arrow;
  // A guide is being shown; cleared when the mission list is exhausted.
  bool isMissionCameraOn = false;

  // Starts mission num's listener (one more registration on each call), or marks the guide
  // finished when num is past the end. The listeners of the missions before num have ended and
  // leave the update hub.
  void NextMission(int32_t num);
  void SetMissionGameObject(int32_t num, IMissionBase* missionGameObject);
  // Marks a guide as shown; mission 0 also gets its arrows.
  void ShowGuide(int32_t index);
  // Places one arrow above each place of mission `index`.
  void ShowArrowInTable(int32_t index);
  // Destroys every child of the guide: all arrows placed so far.
  void CleanArrowAndText();
  void DeleteArrow(eng::GameObject* arrowObject);

  // The place of a mission component in the list, or -1.
  int32_t IndexOf(const IMissionBase* mission) const;

 public:
  // Engine hooks; public, as the engine reads which ones a class overrides. The creation hook
  // fills the missions' components and, unlike other scene singletons, does not record the
  // guide: only Instance()'s scene search does.
  void Awake() override;
  void Start() override;
  // The hub outlives the scene: the guide's listeners leave it with the guide.
  void OnDestroy() override;

 private:
  void RemoveListeners(int32_t before);

  // What NextMission put on the update hub, by mission.
  struct Registration {
    int32_t mission;
    Action<> listener;
  };
  std::vector<Registration> registered_;
};
