#include "gameplay/camera_controller.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/time.h"
#include "gameplay/joystick.h"
#include "gameplay/player_controller.h"

namespace {

constexpr float kMinSmoothTime = 0.0001f;

}  // namespace

glm::vec3 CameraController::SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime,
                                       float deltaTime) {
  smoothTime = std::max(kMinSmoothTime, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const glm::vec3 change = current - target;
  const glm::vec3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  glm::vec3 output = target + (change + temp) * decay;
  // Never overshoot: past the target means on it.
  if (glm::dot(target - current, output - target) > 0.0f) {
    output = target;
    velocity = glm::vec3(0.0f);
  }
  return output;
}

void CameraController::LateUpdate() {
  eng::GameObject* target = fllowTarget.get();
  if (target == nullptr || !isFollowing) return;
  eng::Transform& rig = transform();
  rig.SetPosition(SmoothDamp(rig.position(), target->transform().position(), velocity, 0.0f, eng::Time::deltaTime()));
}

void CameraController::SetPlayerCanMove(bool canMove) {
  if (PlayerController* player = PlayerController::Instance()) player->canMove = canMove;
  // A finger steering when the camera takes over is let go: once the camera gives control back
  // the character does not walk off on a press made for where it stood before.
  if (!canMove)
    for (Joystick* stick : eng::Engine::Get().FindObjectsOfType<Joystick>()) stick->ExitPress();
}

void CameraController::CameraMove(eng::Transform& target, float duration) {
  isFollowing = false;
  SetPlayerCanMove(false);
  MoveIE(target.position(), false, duration);
}

void CameraController::BackToPlayer(float duration) {
  eng::GameObject* target = fllowTarget.get();
  if (target == nullptr) {
    // Nothing to pan back to; giving control back keeps the player from being frozen for good.
    eng::Log::Warning("CameraController: no follow target to pan back to");
    isFollowing = true;
    SetPlayerCanMove(true);
    return;
  }
  MoveIE(target->transform().position(), true, duration);
}

void CameraController::MoveIE(glm::vec3 target, bool backToPlayer, float duration) {
  if (ieMove) StopRoutine(ieMove);
  ieMove = StartRoutine(Move(target, backToPlayer, duration));
}

eng::Routine CameraController::Move(glm::vec3 target, bool backToPlayer, float duration) {
  const glm::vec3 start = transform().position();
  float elapsed = 0.0f;
  float progress = 0.0f;
  while (elapsed < duration) {
    const float dt = eng::Time::deltaTime();
    const float x = 2.0f * elapsed / duration;
    const float r = std::clamp(x - 2.0f * std::floor(x / 2.0f), 0.0f, 2.0f);
    const float w = 1.0f - std::fabs(r - 1.0f);
    progress += w * dt * 2.0f / duration;
    transform().SetPosition(start + (target - start) * std::clamp(progress, 0.0f, 1.0f));
    elapsed += dt;
    co_await eng::NextFrame{};
  }
  transform().SetPosition(target);
  if (backToPlayer) {
    isFollowing = true;
    SetPlayerCanMove(true);
  }
}

void CameraController::ChangeFllowTargetAndBack(eng::Transform& target, float time, float duration) {
  StopAllRoutines();
  StartRoutine(ChangeFllowTargetIE(eng::Ref<eng::GameObject>(&target.gameObject()), time, duration));
}

eng::Routine CameraController::ChangeFllowTargetIE(eng::Ref<eng::GameObject> target, float time, float duration) {
  if (eng::GameObject* go = target.get()) {
    CameraMove(go->transform(), duration);
  } else {
    // The target went away before the tour began: keep the player stopped for the tour's span
    // all the same, so the tour's timing does not depend on it.
    isFollowing = false;
    SetPlayerCanMove(false);
  }
  co_await eng::Seconds{duration};

  fllowTarget = target;
  isFollowing = true;
  co_await eng::Seconds{time};

  isFollowing = false;
  if (PlayerController* player = PlayerController::Instance()) fllowTarget = &player->gameObject();
  BackToPlayer(duration);
  co_await eng::Seconds{duration};

  isFollowing = true;
  SetPlayerCanMove(true);
}
