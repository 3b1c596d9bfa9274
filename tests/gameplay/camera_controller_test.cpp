// The follow camera: following after the frame's updates, pans with the triangular speed
// profile, BackToPlayer, tours, and steering switched off while they run.
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "gameplay/camera_controller.h"
#include "gameplay/joystick.h"
#include "gameplay/level_manager.h"
#include "gameplay/player_controller.h"
#include "gameplay_fixture.h"

namespace {

constexpr float kNear = 1e-3f;

// The frame in which a pan of `duration` started between frames ends: the pan adds one frame
// time per step (the first step, at the start, included) and ends at the first step whose sum
// has reached the duration, all in single precision as the pan computes it.
int PanEndFrame(float duration, float frame = gptest::kFrame) {
  float elapsed = 0.0f;
  int steps = 0;
  do {
    elapsed += frame;
    ++steps;
  } while (elapsed < duration);
  return steps;  // the step at the start, then one per frame: the last one is frame `steps`
}

class CameraTest : public gptest::GameplayTest {
 protected:
  CameraTest() {
    prefabs::BuildLevelManager(5);
    player = prefabs::BuildPlayer({}).player;
    rigObject = eng::GameObject::Create("CameraRig");
    rig = rigObject->AddComponent<CameraController>();
    rig->fllowTarget = &player->gameObject();
    Step();  // first frame: hooks run, the rig lands on the player
  }

  eng::Transform& Spot(glm::vec3 p) {
    eng::GameObject* go = eng::GameObject::Create("Spot");
    go->transform().SetPosition(p);
    return go->transform();
  }
  glm::vec3 RigPosition() const { return rig->transform().position(); }
  glm::vec3 PlayerPosition() const { return player->transform().position(); }

  PlayerController* player = nullptr;
  eng::GameObject* rigObject = nullptr;
  CameraController* rig = nullptr;
};

TEST_F(CameraTest, FollowsThePlayerInTheSameFrame) {
  EXPECT_TRUE(rig->isFollowing);
  Joystick::direction = glm::vec2(1.0f, 0.0f);
  for (int i = 0; i < 30; ++i) {
    Step();
    EXPECT_NEAR(glm::distance(RigPosition(), PlayerPosition()), 0.0f, kNear) << "frame " << i;
  }
  EXPECT_GT(PlayerPosition().x, 2.0f);
}

TEST_F(CameraTest, PanTimingProfileAndEndPlacement) {
  const glm::vec3 start = RigPosition();
  eng::Transform& spot = Spot({12.0f, 0.0f, -6.0f});
  const glm::vec3 target = spot.position();
  rig->CameraMove(spot, 1.0f);
  EXPECT_FALSE(rig->isFollowing);
  EXPECT_FALSE(player->canMove);

  const int end = PanEndFrame(1.0f);
  float lastProgress = 0.0f;
  for (int f = 1; f < end; ++f) {
    Step();
    const float progress = glm::distance(RigPosition(), start) / glm::distance(target, start);
    EXPECT_GE(progress, lastProgress) << "frame " << f;
    lastProgress = progress;
    // The rig moves along the straight line.
    const glm::vec3 onLine = start + (target - start) * progress;
    EXPECT_NEAR(glm::distance(RigPosition(), onLine), 0.0f, kNear);
    // Ease in and out: progress 2t^2 over the first half, symmetric over the second.
    const float t = static_cast<float>(f) * gptest::kFrame;
    const float expected = t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    EXPECT_NEAR(progress, expected, 0.04f) << "frame " << f;
  }
  Step();
  EXPECT_EQ(RigPosition(), target);  // snapped exactly
  // A pan without giving control back leaves the player stopped, the rig resting there.
  Joystick::direction = glm::vec2(1.0f, 0.0f);
  Step(200);
  EXPECT_FALSE(player->canMove);
  EXPECT_FALSE(rig->isFollowing);
  EXPECT_EQ(RigPosition(), target);
  EXPECT_NEAR(PlayerPosition().x, 0.0f, kNear);
}

TEST_F(CameraTest, BackToPlayerReturnsToWhereThePlayerStandsAndRestoresSteering) {
  rig->CameraMove(Spot({0.0f, 0.0f, 20.0f}), 0.5f);
  Step(60);
  player->transform().SetPosition({-3.0f, 0.0f, 4.0f});
  rig->BackToPlayer(0.5f);
  const int end = PanEndFrame(0.5f);
  Step(end - 1);
  EXPECT_FALSE(player->canMove);
  EXPECT_FALSE(rig->isFollowing);
  Step();
  EXPECT_TRUE(player->canMove);
  EXPECT_TRUE(rig->isFollowing);
  EXPECT_EQ(RigPosition(), glm::vec3(-3.0f, 0.0f, 4.0f));
  // Following again from here on.
  Joystick::direction = glm::vec2(0.0f, 1.0f);
  Step(20);
  EXPECT_GT(PlayerPosition().z, 4.5f);
  EXPECT_NEAR(glm::distance(RigPosition(), PlayerPosition()), 0.0f, kNear);
}

TEST_F(CameraTest, ANewPanStartsFromTheCurrentPositionAndReplacesTheOldOne) {
  rig->CameraMove(Spot({10.0f, 0.0f, 0.0f}), 1.0f);
  Step(30);
  const glm::vec3 midway = RigPosition();
  EXPECT_GT(midway.x, 3.0f);
  EXPECT_LT(midway.x, 7.0f);
  const size_t routines = engine->routineCount();

  const glm::vec3 second{0.0f, 0.0f, -10.0f};
  rig->CameraMove(Spot(second), 1.0f);
  EXPECT_EQ(engine->routineCount(), routines);  // the first pan was stopped
  Step();
  // The start of a pan barely moves: it starts where the first one was cut off.
  EXPECT_NEAR(glm::distance(RigPosition(), midway), 0.0f, 0.05f);
  Step(PanEndFrame(1.0f));
  EXPECT_EQ(RigPosition(), second);
  Step(60);  // nothing pulls it back towards the first target
  EXPECT_EQ(RigPosition(), second);
}

TEST_F(CameraTest, APanOfNoDurationPlacesTheRigAtOnce) {
  for (float duration : {0.0f, -1.0f}) {
    const glm::vec3 target{duration - 4.0f, 0.0f, 2.0f};
    player->transform().SetPosition(glm::vec3(0.0f));
    rig->MoveIE(target, true, duration);
    EXPECT_EQ(RigPosition(), target) << duration;
    EXPECT_TRUE(rig->isFollowing);
    EXPECT_TRUE(player->canMove);
  }
}

TEST_F(CameraTest, ATourKeepsSteeringOffForDurationPlusTimePlusDuration) {
  eng::Transform& spot = Spot({8.0f, 0.0f, 8.0f});
  Joystick::direction = glm::vec2(1.0f, 0.0f);  // the player holds the joystick throughout
  rig->ChangeFllowTargetAndBack(spot, 2.0f, 1.0f);
  EXPECT_FALSE(player->canMove);

  // Tour of 1 + 2 + 1 seconds: 240 frames of 1/60 s; each of the three waits may end up to a
  // frame late, as a wait ends on the first frame at or past its time.
  int restored = -1;
  for (int f = 1; f <= 300 && restored < 0; ++f) {
    Step();
    if (player->canMove) restored = f;
    if (f == 90) {
      // Watching: the rig stays on the target, also when it moves.
      EXPECT_EQ(rig->fllowTarget.get(), &spot.gameObject());
      spot.SetPosition({9.0f, 0.0f, 7.0f});
    }
    if (f == 150) {
      EXPECT_NEAR(glm::distance(RigPosition(), spot.position()), 0.0f, kNear);
    }
  }
  EXPECT_GE(restored, 239);
  EXPECT_LE(restored, 243);
  EXPECT_NEAR(PlayerPosition().x, 0.0f, 0.1f);  // did not walk during the tour
  EXPECT_TRUE(rig->isFollowing);
  EXPECT_EQ(rig->fllowTarget.get(), &player->gameObject());
  EXPECT_NEAR(glm::distance(RigPosition(), PlayerPosition()), 0.0f, kNear);
  Step(30);
  EXPECT_GT(PlayerPosition().x, 1.0f);  // steering again
}

TEST_F(CameraTest, ANewTourCancelsEverythingTheCameraWasDoing) {
  rig->CameraMove(Spot({-20.0f, 0.0f, 0.0f}), 3.0f);
  Step(10);
  eng::Transform& spot = Spot({5.0f, 0.0f, 0.0f});
  rig->ChangeFllowTargetAndBack(spot, 0.5f, 0.5f);
  Step(PanEndFrame(0.5f) + 2);
  EXPECT_NEAR(glm::distance(RigPosition(), spot.position()), 0.0f, kNear);
}

TEST_F(CameraTest, ADestroyedTargetLeavesTheRigStill) {
  rig->fllowTarget = &Spot({3.0f, 0.0f, 3.0f}).gameObject();
  Step();
  EXPECT_NEAR(glm::distance(RigPosition(), glm::vec3(3.0f, 0.0f, 3.0f)), 0.0f, kNear);
  eng::Object::Destroy(rig->fllowTarget.get());
  Step();  // destroyed at the end of this frame
  EXPECT_FALSE(rig->fllowTarget);
  const glm::vec3 resting = RigPosition();
  Step(30);
  EXPECT_EQ(RigPosition(), resting);
  EXPECT_TRUE(errors.empty());
}

TEST_F(CameraTest, SmoothDampWithNoSmoothTimeLandsOnTheTarget) {
  glm::vec3 velocity{0.0f};
  const glm::vec3 out = CameraController::SmoothDamp({0, 0, 0}, {10, 0, -4}, velocity, 0.0f, gptest::kFrame);
  EXPECT_NEAR(glm::distance(out, glm::vec3(10, 0, -4)), 0.0f, 1e-3f);
  // Time standing still (an ad on screen) moves nothing.
  glm::vec3 still{0.0f};
  EXPECT_EQ(CameraController::SmoothDamp({1, 2, 3}, {10, 0, -4}, still, 0.0f, 0.0f), glm::vec3(1, 2, 3));
}

}  // namespace

namespace {

TEST_F(CameraTest, APressSteeringWhenATourStartsIsLetGoUntilTheNextPress) {
  auto* stick = eng::GameObject::Create("Joystick")->AddComponent<Joystick>();
  const glm::vec2 at{100.0f, 100.0f};
  Pointer(true, at);
  Step();
  ASSERT_TRUE(stick->isPressed());

  rig->ChangeFllowTargetAndBack(Spot({8.0f, 0.0f, 8.0f}), 0.5f, 0.25f);
  EXPECT_FALSE(stick->isPressed());
  // Still held through the whole tour and after it: the old press does not come back.
  for (int i = 0; i < 80; ++i) Pointer(true, at);
  Step(80);
  EXPECT_TRUE(player->canMove);
  EXPECT_FALSE(stick->isPressed());
  // A new press steers again.
  Pointer(false, at);
  Pointer(true, at);
  Step(2);
  EXPECT_TRUE(stick->isPressed());
}

}  // namespace
