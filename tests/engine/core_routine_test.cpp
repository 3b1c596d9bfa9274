/*
 * Drives coroutines on a Host component frame by frame and checks when each part of them runs, how
 * they are stopped and what their handles still name afterwards. StartRoutine runs a body up to
 * its first wait at once, and later calls to Step resume it when that wait is over. Fixture
 * supplies the engine, object and Host for these tests. The remaining tests build their own engine
 * to check the fixed step and the clock, application events and scripted pointer input.
 */
#include <gtest/gtest.h>

#include "core_test_util.h"
#include "engine/engine.h"
#include "engine/time.h"

using namespace eng;

namespace {

class Host : public Component {
 public:
  std::vector<std::string> log;
  int ticks = 0;

  // Two waits cut the body into three segments: "a" runs inside StartRoutine, "b" and "c" in the
  // two frames after it.
  Routine Steps() {
    log.push_back("a");
    co_await NextFrame{};
    log.push_back("b");
    co_await NextFrame{};
    log.push_back("c");
  }
  Routine Wait(float s) {
    co_await Seconds{s};
    log.push_back("waited");
  }
  Routine WaitReal(float s) {
    co_await RealSeconds{s};
    log.push_back("real");
  }
  Routine Forever() {
    for (;;) {
      ++ticks;
      co_await NextFrame{};
    }
  }
  // Publishes 0.25, 0.5 and 0.75 in turn. Each co_yield also suspends the body until a later
  // frame, so a caller can read every value.
  Routine Progress() {
    for (int i = 1; i <= 3; ++i) co_yield 0.25f * static_cast<float>(i);
  }
};

// Members initialize in declaration order, so e must stay first: creating the object and adding
// the Host need a running engine.
struct Fixture : ::testing::Test {
  Engine e{coretest::Config("routine")};
  GameObject* go = GameObject::Create("host");
  Host* h = go->AddComponent<Host>();
};

TEST_F(Fixture, StartRunsToFirstWaitThenOneSegmentPerFrame) {
  h->StartRoutine(h->Steps());
  EXPECT_EQ(h->log, (std::vector<std::string>{"a"}));
  e.Step(coretest::kFrameDt);
  EXPECT_EQ(h->log, (std::vector<std::string>{"a", "b"}));
  e.Step(coretest::kFrameDt);
  e.Step(coretest::kFrameDt);
  EXPECT_EQ(h->log, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(e.routineCount(), 0u);
}

TEST_F(Fixture, GameSecondsCountScaledFramesAndFreezeAtScaleZero) {
  h->StartRoutine(h->Wait(0.09f));  // done in the 6th frame of 1/60
  // Five frames give 5/60, about 0.083 seconds, which is short of 0.09; the sixth reaches 0.1.
  for (int i = 0; i < 5; ++i) e.Step(coretest::kFrameDt);
  EXPECT_TRUE(h->log.empty());
  Time::SetTimeScale(0);
  // If frozen frames counted at all, a hundred of them would finish the wait. The single frame
  // after the scale returns to 1 is then the sixth that counts.
  for (int i = 0; i < 100; ++i) e.Step(coretest::kFrameDt);
  EXPECT_TRUE(h->log.empty());
  Time::SetTimeScale(1);
  e.Step(coretest::kFrameDt);
  EXPECT_EQ(h->log.size(), 1u);
}

TEST_F(Fixture, RealSecondsIgnoreTheTimeScale) {
  Time::SetTimeScale(0);
  h->StartRoutine(h->WaitReal(0.05f));
  for (int i = 0; i < 3; ++i) e.Step(coretest::kFrameDt);
  EXPECT_EQ(h->log, (std::vector<std::string>{"real"}));
}

TEST_F(Fixture, StopByHandleByNameAndAll) {
  auto a = h->StartRoutine(h->Forever());
  h->StartRoutine(h->Forever(), "named");
  h->StartRoutine(h->Forever(), "named");
  EXPECT_EQ(e.routineCount(), 3u);
  h->StopRoutine(a);
  EXPECT_FALSE(h->IsRoutineRunning(a));
  // Two routines share this name and one call stops both, taking the count from 2 to 0.
  h->StopRoutine("named");
  EXPECT_EQ(e.routineCount(), 0u);
  h->StartRoutine(h->Forever());
  h->StartRoutine(h->Forever());
  h->StopAllRoutines();
  EXPECT_EQ(e.routineCount(), 0u);
  int t = h->ticks;
  e.Step(coretest::kFrameDt);
  EXPECT_EQ(h->ticks, t);
}

// A spent routine's slot is reused by the next one: the old handle must name nothing, so
// stopping through it leaves the new routine running.
TEST_F(Fixture, AStaleHandleDoesNotReachTheRoutineInItsReusedSlot) {
  auto old = h->StartRoutine(h->Steps());
  // Steps ends in the second of these frames, so its slot is free before the next start.
  for (int i = 0; i < 3; ++i) e.Step(coretest::kFrameDt);
  ASSERT_FALSE(h->IsRoutineRunning(old));
  auto fresh = h->StartRoutine(h->Forever());
  EXPECT_FALSE(old == fresh);
  EXPECT_FALSE(h->IsRoutineRunning(old));
  h->StopRoutine(old);
  EXPECT_TRUE(h->IsRoutineRunning(fresh));
  const int t = h->ticks;
  e.Step(coretest::kFrameDt);
  EXPECT_EQ(h->ticks, t + 1);
  // A default handle names no routine, so asking about it is allowed and answers false.
  EXPECT_FALSE(h->IsRoutineRunning(RoutineHandle{}));
}

TEST_F(Fixture, StoppedByDeactivationAndDestruction) {
  h->StartRoutine(h->Forever());
  go->SetActive(false);
  EXPECT_EQ(e.routineCount(), 0u);
  // Reactivation does not bring the stopped routine back, so a new one is started for the
  // destruction half.
  go->SetActive(true);
  h->StartRoutine(h->Forever());
  Object::Destroy(go);
  e.Step(coretest::kFrameDt);
  EXPECT_EQ(e.routineCount(), 0u);
}

TEST_F(Fixture, StartOnInactiveObjectIsRefused) {
  go->SetActive(false);
  EXPECT_FALSE(h->StartRoutine(h->Forever()));
  EXPECT_EQ(e.routineCount(), 0u);
}

TEST_F(Fixture, ByNameRoutinesAndDelayedMethods) {
  // Registers a factory rather than a routine: each start by name calls it for a fresh coroutine.
  h->DefineRoutine("Loop", [this] { return h->Forever(); });
  int called = 0;
  h->DefineMethod("Ping", [&] { ++called; });
  h->StartRoutine(std::string_view("Loop"));
  EXPECT_EQ(h->ticks, 1);
  h->StopRoutine(std::string_view("Loop"));
  h->Invoke("Ping", 0.05f);
  h->Invoke("Ping", 0.05f);
  // Cancelling drops both pending calls. Only the one queued afterwards fires, so called ends at
  // 1, not 3.
  h->CancelInvoke("Ping");
  h->Invoke("Ping", 0.05f);
  EXPECT_EQ(called, 0);
  for (int i = 0; i < 4; ++i) e.Step(coretest::kFrameDt);
  EXPECT_EQ(called, 1);
}

TEST_F(Fixture, YieldPublishesCurrentValue) {
  auto r = h->StartRoutine(h->Progress());
  EXPECT_FLOAT_EQ(h->RoutineValue(r), 0.25f);
  e.Step(coretest::kFrameDt);
  EXPECT_FLOAT_EQ(h->RoutineValue(r), 0.5f);
}

TEST_F(Fixture, SteadyStateRoutinesReuseFramesFromThePool) {
  // Warm up one frame of each size, then start and finish many without new heap blocks.
  h->StartRoutine(h->Steps());
  for (int i = 0; i < 4; ++i) e.Step(coretest::kFrameDt);
  auto before = GetRoutinePoolStats().heapAllocations;
  for (int k = 0; k < 50; ++k) {
    h->StartRoutine(h->Steps());
    // Each routine finishes before the next starts, so one pooled block can serve all fifty
    // rounds.
    for (int i = 0; i < 3; ++i) e.Step(coretest::kFrameDt);
  }
  EXPECT_EQ(GetRoutinePoolStats().heapAllocations, before);
}

class FixedCounter : public Component {
 public:
  int steps = 0;
  float seenDt = 0;
  void FixedUpdate() override {
    ++steps;
    // Read inside FixedUpdate, deltaTime is the fixed step of 0.02, whatever the length of the
    // frame.
    seenDt = Time::deltaTime();
  }
};

struct RoutineStepCase {
  float frame;
  int frames;
  int steps;
};

TEST(EngineTime, PhysicsStepsFollowGameTimeInTwentyMillisecondSteps) {
  // Expected steps are total game time over 0.02: 60 frames of 1/60 make one second, hence 50,
  // while 4 frames of 0.05 make 0.2 seconds, hence 10.
  for (RoutineStepCase c : {RoutineStepCase{1.0f / 60, 60, 50}, RoutineStepCase{1.0f / 30, 30, 50}, RoutineStepCase{0.02f, 10, 10},
                     RoutineStepCase{0.05f, 4, 10}}) {
    Engine e(coretest::Config("time"));
    auto* f = GameObject::Create("f")->AddComponent<FixedCounter>();
    // A frame of zero length starts the component without adding game time, so the count begins at
    // 0.
    e.Step(0);  // start
    for (int i = 0; i < c.frames; ++i) e.Step(c.frame);
    EXPECT_EQ(f->steps, c.steps) << "frame " << c.frame;
    EXPECT_FLOAT_EQ(f->seenDt, 0.02f);
  }
}

TEST(EngineTime, ClockValues) {
  Engine e(coretest::Config("time"));
  Time::SetTargetFrameRate(60);
  EXPECT_EQ(Time::targetFrameRate(), 60);
  e.Step(0.1f);
  Time::SetTimeScale(0.5f);
  // At half scale this frame adds 0.05 to game time and 0.1 to real time, giving totals of 0.15
  // and 0.2.
  e.Step(0.1f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
  EXPECT_NEAR(Time::time(), 0.15f, 1e-6f);
  EXPECT_NEAR(Time::realtimeSinceStartup(), 0.2f, 1e-6f);
  EXPECT_EQ(Time::frameCount(), 2u);
  Time::SetTimeScale(0);
  auto* f = GameObject::Create("f")->AddComponent<FixedCounter>();
  for (int i = 0; i < 10; ++i) e.Step(0.1f);
  EXPECT_EQ(f->steps, 0);
}

class Pausable : public Component {
 public:
  std::vector<std::string> seen;
  void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
  void OnApplicationQuit() override { seen.push_back("quit"); }
};

TEST(EngineApp, PauseResumeQuitReachComponents) {
  Engine e(coretest::Config("app"));
  auto* p = GameObject::Create("p")->AddComponent<Pausable>();
  // The events are delivered by the calls themselves; no Step is needed.
  e.SendApplicationPause(true);
  e.SendApplicationPause(false);
  e.SendApplicationQuit();
  EXPECT_EQ(p->seen, (std::vector<std::string>{"pause", "resume", "quit"}));
}

TEST(EngineInput, ScriptedPointerDownHeldUp) {
  Engine e(coretest::Config("input"));
  // Each Step consumes one queued state. Down shows only in the frame of the press and up only in
  // that of the release, so the fourth Step, with nothing queued, clears the up.
  Input::QueueScript({true, {10, 20}});
  Input::QueueScript({true, {15, 25}});
  Input::QueueScript({false, {15, 25}});
  e.Step(coretest::kFrameDt);
  EXPECT_TRUE(Input::GetPointerDown());
  EXPECT_TRUE(Input::GetPointer());
  e.Step(coretest::kFrameDt);
  EXPECT_FALSE(Input::GetPointerDown());
  EXPECT_EQ(Input::pointerPosition(), glm::vec2(15, 25));
  e.Step(coretest::kFrameDt);
  EXPECT_TRUE(Input::GetPointerUp());
  EXPECT_FALSE(Input::GetPointer());
  e.Step(coretest::kFrameDt);
  EXPECT_FALSE(Input::GetPointerUp());
}

}  // namespace
