#pragma once
// The camera rig of a level: it sits on the player while the player walks, and can be sent on a
// pan (a glide to a point with a triangular speed profile) or a tour (pan to a target, watch it,
// pan back). The player cannot steer while a pan or a tour runs, and a press steering when one
// starts is let go (the joystick waits for a new press). Only the rig object moves; the
// visible camera's offset and angle below it are scene data.
#include <glm/glm.hpp>

#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/transform.h"
#include "framework/scene_singleton.h"

class CameraController : public SceneSingleton<CameraController> {
 public:
  static constexpr float kDefaultDuration = 1.0f;

  // What the rig follows, normally the player; set per scene object. A transform is held
  // through its object, so a destroyed target reads as missing.
  eng::Ref<eng::GameObject> fllowTarget;
  // The pan routine last started by MoveIE.
  eng::RoutineHandle ieMove;
  bool isFollowing = true;
  glm::vec3 velocity{0.0f};  // state of the follow smoothing

  // Follow off, steering off, pan to the target's current position; control is not given back.
  void CameraMove(eng::Transform& target, float duration = kDefaultDuration);
  // Pans to where fllowTarget is now and gives control back at the end.
  void BackToPlayer(float duration = kDefaultDuration);
  // Cancels the previous pan where it stands and starts a new one from there.
  void MoveIE(glm::vec3 target, bool backToPlayer, float duration = kDefaultDuration);
  eng::Routine Move(glm::vec3 target, bool backToPlayer, float duration);
  // Stops everything the camera was doing, then tours: pan to the target, follow it for `time`
  // seconds, pan back to the player; steering stays off for duration + time + duration.
  void ChangeFllowTargetAndBack(eng::Transform& target, float time, float duration = kDefaultDuration);
  eng::Routine ChangeFllowTargetIE(eng::Ref<eng::GameObject> target, float time, float duration);

  // The critically damped spring step; with a smooth time of 0 (held to 0.0001 s) it lands on
  // the target within a few millionths of the distance.
  static glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime,
                              float deltaTime);

 public:
  // Engine hooks; public, as the engine reads which ones a class overrides. The follow runs
  // after all frame updates, so the rig uses the player's position of this frame.
  void LateUpdate() override;

 private:
  void SetPlayerCanMove(bool canMove);
};
