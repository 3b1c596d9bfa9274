/*
 * Tests DelayProcessor::DelayProcess, which runs an action once a delay has passed in game time.
 * Pending calls live on a host object named _DelayProcessor in the active scene and are lost with
 * that scene. Time moves only when a test steps the engine, mostly by 0.1 s, so each test can tell
 * in which frame an action ran.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "framework/delay_processor.h"
#include "framework_fixture.h"

namespace {

class DelayProcessorTest : public fwtest::EngineTest {
 protected:
  void SetUp() override { UseScenes(); }

  // The 1-based frame (of `frames` steps of 0.1 s) in which the call fired, or 0.
  int FiredFrame(float delay, int frames) {
    int fired = 0;
    int frame = 0;
    // The action refers to locals of this method, so the delay must run out within the given
    // frames. It reads frame while Step is running, before the loop raises it.
    DelayProcessor::DelayProcess(delay, [&] { fired = frame; });
    for (frame = 1; frame <= frames && fired == 0; ++frame) engine.Step(0.1f);
    return fired;
  }
};

TEST_F(DelayProcessorTest, FiresAfterItsDelayInGameTime) {
  struct Row {
    float delay;
    int frame;
  };
  // A call fires in the first frame whose total time reaches the delay: 0.25 s needs three steps
  // of 0.1 s, and a delay of 0 still waits for the next step.
  for (Row row : {Row{0.0f, 1}, Row{0.05f, 1}, Row{0.25f, 3}, Row{0.95f, 10}})
    EXPECT_EQ(FiredFrame(row.delay, 20), row.frame) << "delay " << row.delay;
}

TEST_F(DelayProcessorTest, NeverCallsInsideTheCallNorInTheSameFrame) {
  int calls = 0;
  DelayProcessor::DelayProcess(0, [&] { ++calls; });
  EXPECT_EQ(calls, 0);

  // Asked for during a frame's update: still a later frame.
  struct Asker : eng::Component {
    uint64_t askedIn = 0;
    uint64_t firedIn = 0;
    void Update() override {
      // Asks once only; otherwise each later frame would request another call and move askedIn.
      if (askedIn) return;
      askedIn = eng::Time::frameCount();
      DelayProcessor::DelayProcess(0, [this] { firedIn = eng::Time::frameCount(); });
    }
  };
  auto* asker = eng::GameObject::Create("Asker")->AddComponent<Asker>();
  Step();
  EXPECT_EQ(calls, 1);
  EXPECT_NE(asker->askedIn, 0u);
  EXPECT_EQ(asker->firedIn, 0u);
  Step();
  EXPECT_EQ(asker->firedIn, asker->askedIn + 1);
}

TEST_F(DelayProcessorTest, TimeScaleZeroHoldsThePendingCall) {
  int calls = 0;
  DelayProcessor::DelayProcess(0.25f, [&] { ++calls; });
  engine.Step(0.1f);
  eng::Time::SetTimeScale(0);
  // Two seconds of steps at scale 0 add nothing to the 0.1 s already waited. The two steps after
  // the scale returns bring it to 0.2 s and then 0.3 s, past the delay of 0.25 s.
  for (int i = 0; i < 20; ++i) engine.Step(0.1f);
  EXPECT_EQ(calls, 0);
  eng::Time::SetTimeScale(1);
  engine.Step(0.1f);
  EXPECT_EQ(calls, 0);  // 0.2 s of game time so far
  engine.Step(0.1f);
  EXPECT_EQ(calls, 1);
}

TEST_F(DelayProcessorTest, CallsInOneSceneShareOneHostAndEachKeepsItsDelay) {
  std::vector<int> order;
  // The longer delay is asked for first, so the final order can come only from the delays: 0.15 s
  // ends in the second frame, 0.35 s in the fourth.
  DelayProcessor::DelayProcess(0.35f, [&] { order.push_back(2); });
  DelayProcessor::DelayProcess(0.15f, [&] { order.push_back(1); });
  EXPECT_EQ(CountObjectsNamed("_DelayProcessor"), 1);
  eng::GameObject* host = engine.FindSceneRoot("_DelayProcessor");
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->GetComponents<DelayProcessor>().size(), 1u);
  EXPECT_FALSE(host->scene()->persistent());

  engine.Step(0.1f);
  engine.Step(0.1f);
  EXPECT_EQ(order, std::vector<int>{1});
  engine.Step(0.1f);
  engine.Step(0.1f);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(DelayProcessorTest, ExistingHostWithoutTheComponentGetsOne) {
  // The host is recognised by its name, so a bare object of that name is used and no second one is
  // made.
  eng::GameObject* host = eng::GameObject::Create("_DelayProcessor");
  int calls = 0;
  DelayProcessor::DelayProcess(0, [&] { ++calls; });
  EXPECT_NE(host->GetComponent<DelayProcessor>(), nullptr);
  EXPECT_EQ(CountObjectsNamed("_DelayProcessor"), 1);
  Step();
  EXPECT_EQ(calls, 1);
}

TEST_F(DelayProcessorTest, SceneSwitchDropsPendingCallsAndANewHostServesTheNewScene) {
  int before = 0;
  int after = 0;
  DelayProcessor::DelayProcess(0.15f, [&] { ++before; });
  eng::SceneManager::LoadScene("B");
  engine.Step(0.1f);  // B replaces A at the end of this frame
  EXPECT_EQ(engine.FindSceneRoot("_DelayProcessor"), nullptr);

  DelayProcessor::DelayProcess(0.15f, [&] { ++after; });
  eng::GameObject* host = engine.FindSceneRoot("_DelayProcessor");
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->scene()->name(), "B");
  // Half a second is enough for both delays, so before stays 0 because its call was dropped, not
  // because it is still waiting.
  for (int i = 0; i < 5; ++i) engine.Step(0.1f);
  EXPECT_EQ(before, 0);
  EXPECT_EQ(after, 1);
}

TEST_F(DelayProcessorTest, EmptyActionJustEnds) {
  DelayProcessor::DelayProcess(0.05f, nullptr);
  // Even an empty action waits as one engine routine until its delay is over.
  EXPECT_EQ(engine.routineCount(), 1u);
  engine.Step(0.1f);
  EXPECT_EQ(engine.routineCount(), 0u);
}

}  // namespace
