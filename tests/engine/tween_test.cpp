#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core_test_util.h"
#include "engine/engine.h"
#include "engine/image.h"
#include "engine/tween.h"

using namespace eng;

namespace {

// A power of two, so elapsed times add up exactly: 8 frames make one second.
constexpr float kTweenDt = 0.125f;

class TweenTest : public ::testing::Test {
 protected:
  Engine e{coretest::Config("tween")};
  GameObject* go = GameObject::Create("item");
  Transform& tr = go->transform();

  void Steps(int n, float dt = kTweenDt) {
    for (int i = 0; i < n; ++i) e.Step(dt);
  }
};

float YawDegrees(const glm::quat& q) {
  // Rotation about Y only: signed angle in (-180, 180].
  const glm::vec3 f = q * glm::vec3(0, 0, 1);
  return glm::degrees(std::atan2(f.x, f.z));
}

glm::quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

TEST_F(TweenTest, EveryKindReachesItsEndExactlyAndCompletesOnce) {
  Image* img = go->AddComponent<Image>();
  img->fillAmount = 0.0f;
  // From x = 3, start + (end - start) rounds to 0, not to 1e-7: only assigning the end is exact.
  const glm::vec3 endPos{1e-7f, 0.3f, -7.7f};
  const glm::quat endRot = Yaw(37.0f);
  struct Case {
    std::string name;
    std::function<TweenHandle()> start;
    std::function<bool()> atEnd;
  };
  const std::vector<Case> cases = {
      {"move", [&] { return Tweens::LocalMove(tr, endPos, 0.5f); },
       [&] { return tr.localPosition() == endPos; }},
      {"jump", [&] { return Tweens::LocalJump(tr, endPos, 5.0f, 1, 0.5f, false); },
       [&] { return tr.localPosition() == endPos; }},
      {"rotate", [&] { return Tweens::LocalRotate(tr, endRot, 0.5f); },
       [&] { return tr.localRotation() == endRot; }},
      {"fill", [&] { return Tweens::Fill(*img, 1e-8f, 0.5f); }, [&] { return img->fillAmount == 1e-8f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tr.SetLocalPosition({3, 0, 0});
    tr.SetLocalRotation(Yaw(-100.0f));
    img->fillAmount = 1.0f;
    int completed = 0;
    TweenHandle h = c.start().OnComplete([&] { ++completed; });
    // 1/60 s frames do not add up to 0.5 exactly in float: the last frame must still land on it.
    for (int i = 0; i < 29; ++i) e.Step(1.0f / 60.0f);
    EXPECT_FALSE(c.atEnd());
    EXPECT_TRUE(h.IsActive());
    EXPECT_EQ(completed, 0);
    for (int i = 0; i < 3; ++i) e.Step(1.0f / 60.0f);
    EXPECT_TRUE(c.atEnd());
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(h.IsActive());
    Steps(10);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(e.tweens().activeCount(), 0u);
  }
}

TEST_F(TweenTest, EaseShapesTheMidpoint) {
  Image* img = go->AddComponent<Image>();
  struct Case {
    const char* name;
    bool setLinear;
    float expectedHalf;  // progress at half the duration
  };
  // Out-quad: 1 - (1 - t)^2, so 0.75 at t = 0.5; the default when no ease is set.
  for (const Case c : {Case{"linear", true, 0.5f}, Case{"default out-quad", false, 0.75f}}) {
    SCOPED_TRACE(c.name);
    tr.SetLocalPosition({0, 0, 0});
    img->fillAmount = 0.0f;
    TweenHandle move = Tweens::LocalMove(tr, {10, 0, -4}, 1.0f);
    TweenHandle fill = Tweens::Fill(*img, 1.0f, 1.0f);
    if (c.setLinear) {
      move.SetEase(Ease::Linear);
      fill.SetEase(Ease::Linear);
    }
    Steps(4);
    EXPECT_FLOAT_EQ(tr.localPosition().x, 10.0f * c.expectedHalf);
    EXPECT_FLOAT_EQ(tr.localPosition().z, -4.0f * c.expectedHalf);
    EXPECT_FLOAT_EQ(img->fillAmount, c.expectedHalf);
    Steps(4);
  }
}

TEST_F(TweenTest, StartValueIsTakenAtTheFirstUpdateNotAtCreation) {
  tr.SetLocalPosition({100, 0, 0});
  Tweens::LocalMove(tr, {0, 0, 0}, 1.0f).SetEase(Ease::Linear);
  tr.SetLocalPosition({8, 0, 0});  // moved after creation, before the tween phase
  Steps(4);
  EXPECT_FLOAT_EQ(tr.localPosition().x, 4.0f);
}

TEST_F(TweenTest, JumpArcsPeakAtJumpPowerAboveTheStraightLine) {
  struct Case {
    int jumps;
    float t;          // linear progress sampled
    float arcHeight;  // expected height above the line, as a fraction of jumpPower
  };
  const Case cases[] = {
      {1, 0.25f, 0.75f}, {1, 0.5f, 1.0f}, {1, 0.75f, 0.75f},
      {2, 0.25f, 1.0f},  {2, 0.5f, 0.0f}, {2, 0.75f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.jumps << " jumps at t=" << c.t);
    tr.SetLocalPosition({0, 1, 0});
    Tweens::LocalJump(tr, {4, 3, -8}, 5.0f, c.jumps, 1.0f, false).SetEase(Ease::Linear);
    const int frames = static_cast<int>(c.t / kTweenDt);
    Steps(frames);
    const float lineY = 1.0f + 2.0f * c.t;
    EXPECT_FLOAT_EQ(tr.localPosition().x, 4.0f * c.t);
    EXPECT_FLOAT_EQ(tr.localPosition().z, -8.0f * c.t);
    EXPECT_NEAR(tr.localPosition().y - lineY, 5.0f * c.arcHeight, 1e-5f);
    Steps(8 - frames);
    EXPECT_EQ(tr.localPosition(), glm::vec3(4, 3, -8));
  }
}

TEST_F(TweenTest, JumpWithDefaultEaseMovesAheadHorizontallyWhileTheArcKeepsLinearTime) {
  tr.SetLocalPosition({0, 0, 0});
  Tweens::LocalJump(tr, {4, 0, 0}, 5.0f, 1, 1.0f, false);
  Steps(4);
  EXPECT_FLOAT_EQ(tr.localPosition().x, 3.0f);  // out-quad at t = 0.5
  EXPECT_FLOAT_EQ(tr.localPosition().y, 5.0f);  // the arc's top, at half the time
}

TEST_F(TweenTest, SnappingJumpWritesWholeUnitsOnly) {
  tr.SetLocalPosition({0.4f, 0, 0});
  Tweens::LocalJump(tr, {7.3f, 0, 2}, 3.3f, 2, 1.0f, true);
  for (int i = 0; i < 9; ++i) {
    e.Step(1.0f / 30.0f);
    const glm::vec3 p = tr.localPosition();
    EXPECT_EQ(p, glm::round(p)) << "frame " << i;
  }
}

TEST_F(TweenTest, RotationTakesTheShortWayRound) {
  // 350 deg to 10 deg about Y: the short way passes through 0, never through 180. The two
  // quaternions lie in opposite hemispheres (w = cos 175 deg < 0), the case that goes wrong.
  tr.SetLocalRotation(Yaw(350.0f));
  ASSERT_LT(glm::dot(tr.localRotation(), Yaw(10.0f)), 0.0f);
  Tweens::LocalRotate(tr, Yaw(10.0f), 1.0f).SetEase(Ease::Linear);
  for (int i = 1; i <= 8; ++i) {
    e.Step(kTweenDt);
    const float yaw = YawDegrees(tr.localRotation());
    EXPECT_NEAR(yaw, -10.0f + 20.0f * (static_cast<float>(i) / 8.0f), 1e-3f) << "frame " << i;
  }
  EXPECT_EQ(tr.localRotation(), Yaw(10.0f));
}

TEST_F(TweenTest, DestroyedTargetKillsTheTweenWithoutItsCallback) {
  Image* img = go->AddComponent<Image>();
  GameObject* other = GameObject::Create("other");
  int callbacks = 0;
  TweenHandle move = Tweens::LocalMove(tr, {1, 2, 3}, 1.0f).OnComplete([&] { ++callbacks; });
  TweenHandle fill = Tweens::Fill(*img, 0.0f, 1.0f).OnComplete([&] { ++callbacks; });
  // Only the image goes here: its fill tween dies, the move on the same object runs on.
  TweenHandle otherMove = Tweens::LocalMove(other->transform(), {5, 5, 5}, 1.0f);
  Steps(2);
  Object::Destroy(img);
  Steps(2);  // gone at the end of the first frame; its tween dies at the next update
  EXPECT_FALSE(fill.IsActive());
  EXPECT_TRUE(move.IsActive());
  // Destroyed within the frame, before the tween phase: the tween must not touch it any more.
  Object::Destroy(go);
  Steps(10);
  EXPECT_FALSE(move.IsActive());
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(other->transform().localPosition(), glm::vec3(5, 5, 5));
  EXPECT_FALSE(otherMove.IsActive());
  EXPECT_EQ(e.tweens().activeCount(), 0u);
}

TEST_F(TweenTest, ZeroTimeScaleFreezesScaledTweensButNotUnscaledOnes) {
  GameObject* ui = GameObject::Create("ui");
  Tweens::LocalMove(tr, {8, 0, 0}, 1.0f).SetEase(Ease::Linear);
  Tweens::LocalMove(ui->transform(), {8, 0, 0}, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
  Steps(2);
  e.SetTimeScale(0.0f);
  Steps(4);
  EXPECT_FLOAT_EQ(tr.localPosition().x, 2.0f);
  EXPECT_FLOAT_EQ(ui->transform().localPosition().x, 6.0f);
  e.SetTimeScale(1.0f);
  Steps(2);
  EXPECT_FLOAT_EQ(tr.localPosition().x, 4.0f);
  EXPECT_EQ(ui->transform().localPosition().x, 8.0f);
}

TEST_F(TweenTest, DelayHoldsTheStartAndItsRemainderCounts) {
  tr.SetLocalPosition({0, 0, 0});
  Tweens::LocalMove(tr, {8, 0, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.3f);
  Steps(2);  // 0.25 s: still waiting
  EXPECT_EQ(tr.localPosition().x, 0.0f);
  Steps(1);  // 0.375 s: 0.075 s into the move
  EXPECT_NEAR(tr.localPosition().x, 8.0f * 0.075f, 1e-5f);
}

TEST_F(TweenTest, CompletionCallbackCanChainTheNextTween) {
  // A loading bar: 0 -> 0.3 in 2 s, then -> 1 in 1 s, each leg started by the previous one.
  Image* img = go->AddComponent<Image>();
  img->fillAmount = 0.0f;
  std::vector<std::string> log;
  Tweens::Fill(*img, 0.3f, 2.0f).SetEase(Ease::Linear).OnComplete([&] {
    log.push_back("first " + std::to_string(img->fillAmount));
    Tweens::Fill(*img, 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { log.push_back("second"); });
  });
  Steps(16);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(img->fillAmount, 0.3f);
  Steps(4);  // the second leg starts from 0.3 on the frame after the first ended
  EXPECT_NEAR(img->fillAmount, 0.3f + 0.7f * 0.5f, 1e-6f);
  Steps(4);
  EXPECT_EQ(img->fillAmount, 1.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"first " + std::to_string(0.3f), "second"}));
}

TEST_F(TweenTest, CallbackMayDestroyAndKillWhatTheSamePhaseStillHasToUpdate) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  TweenHandle killed;
  int bCallbacks = 0;
  Tweens::LocalMove(tr, {1, 0, 0}, 0.25f).OnComplete([&] {
    Object::Destroy(a);
    killed.Kill();
  });
  Tweens::LocalMove(a->transform(), {1, 0, 0}, 0.25f).OnComplete([&] { ++bCallbacks; });
  killed = Tweens::LocalMove(b->transform(), {1, 0, 0}, 0.25f).OnComplete([&] { ++bCallbacks; });
  Steps(4);
  EXPECT_EQ(bCallbacks, 0);
  EXPECT_FLOAT_EQ(b->transform().localPosition().x, 0.75f);  // killed before its last update
  EXPECT_EQ(e.tweens().activeCount(), 0u);
}

// A callback that kills every tween (a scene going) ends the phase's walk: what it killed does
// not move again, and a tween the callback starts waits for the next phase, also when it takes
// a killed one's place in the list.
TEST_F(TweenTest, CallbackThatKillsEveryTweenEndsThePhase) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  Tweens::LocalMove(tr, {1, 0, 0}, 0.25f).SetEase(Ease::Linear).OnComplete([&] {
    e.tweens().KillAll();
    Tweens::LocalMove(b->transform(), {0, 0, 8}, 1.0f).SetEase(Ease::Linear);
  });
  Tweens::LocalMove(a->transform(), {1, 0, 0}, 1.0f).SetEase(Ease::Linear);
  Steps(2);
  EXPECT_FLOAT_EQ(a->transform().localPosition().x, 0.125f);  // killed before its second update
  EXPECT_EQ(b->transform().localPosition().z, 0.0f);
  EXPECT_EQ(e.tweens().activeCount(), 1u);
  Steps(1);
  EXPECT_FLOAT_EQ(b->transform().localPosition().z, 1.0f);
  EXPECT_FLOAT_EQ(a->transform().localPosition().x, 0.125f);
}

TEST_F(TweenTest, KillStopsInPlaceOrCompletes) {
  int callbacks = 0;
  TweenHandle h = Tweens::LocalMove(tr, {8, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++callbacks; });
  Steps(2);
  h.Kill();
  Steps(4);
  EXPECT_FLOAT_EQ(tr.localPosition().x, 2.0f);
  EXPECT_EQ(callbacks, 0);

  h = Tweens::LocalMove(tr, {-3, 0, 0}, 1.0f).OnComplete([&] { ++callbacks; });
  h.Kill(true);  // before its first update: jumps straight to the end
  EXPECT_EQ(tr.localPosition().x, -3.0f);
  EXPECT_EQ(callbacks, 1);
  h.Kill(true);
  EXPECT_EQ(callbacks, 1);
}

TEST_F(TweenTest, StaleHandleDoesNotReachTheTweenThatReusedItsSlot) {
  TweenHandle old = Tweens::LocalMove(tr, {1, 0, 0}, 0.125f);
  Steps(1);
  ASSERT_FALSE(old.IsActive());
  TweenHandle fresh = Tweens::LocalMove(tr, {8, 0, 0}, 1.0f);
  old.Kill(true);
  old.SetDelay(5.0f);
  EXPECT_TRUE(fresh.IsActive());
  Steps(8);
  EXPECT_EQ(tr.localPosition().x, 8.0f);
  EXPECT_FALSE(TweenHandle{}.IsActive());
}

}  // namespace
