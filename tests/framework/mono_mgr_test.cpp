/*
 * Drives MonoMgr through whole engine frames: callbacks and routines are registered on the shared
 * hub, Step runs the frames, and counters or lists of strings show what ran and in which order.
 * The hub dispatches through a MonoController component on a scene object, so some tests also
 * follow that object across scene loads.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/scene.h"
#include "framework/mono_mgr.h"
#include "framework_fixture.h"

namespace {

class MonoMgrTest : public fwtest::EngineTest {
 protected:
  void SetUp() override { UseScenes(); }
  MonoMgr& hub() { return *MonoMgr::GetInstance(); }
};

TEST_F(MonoMgrTest, HubObjectBecomesPersistentAtItsFirstFrameAndKeepsDispatching) {
  int calls = 0;
  hub().AddUpdateEvent([&] { ++calls; });
  eng::GameObject* go = engine.FindSceneRoot("MonoController");
  ASSERT_NE(go, nullptr);
  ASSERT_NE(go->GetComponent<MonoController>(), nullptr);
  EXPECT_EQ(hub().monoController.get(), go->GetComponent<MonoController>());
  EXPECT_FALSE(go->scene()->persistent());  // not at creation

  Step();
  EXPECT_TRUE(go->scene()->persistent());
  EXPECT_EQ(calls, 1);

  // The load is carried out at the end of the next frame, so the first Step still dispatches in A
  // and the second in B. With the one call made before the load, that gives 3.
  eng::SceneManager::LoadScene("B");
  Step();
  Step();
  EXPECT_EQ(CountObjectsNamed("MonoController"), 1);
  EXPECT_EQ(calls, 3);
}

TEST_F(MonoMgrTest, RegistrationsAreCountedAndRemovedOneAtATime) {
  std::vector<std::string> calls;
  Action<> a = [&] { calls.push_back("a"); };
  Action<> b = [&] { calls.push_back("b"); };
  Action<> never = [&] { calls.push_back("never"); };
  hub().AddUpdateEvent(a);
  hub().AddUpdateEvent(b);
  hub().AddUpdateEvent(a);
  Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a"}));

  calls.clear();
  hub().RemoveUpdateEvent(a);      // the last-added entry goes
  hub().RemoveUpdateEvent(never);  // not registered: nothing changes
  Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));

  calls.clear();
  // The earlier removal took one of the two registrations of `a`, so a single removal each is now
  // enough to empty the list.
  hub().RemoveUpdateEvent(a);
  hub().RemoveUpdateEvent(b);
  Step();
  EXPECT_TRUE(calls.empty());
}

TEST_F(MonoMgrTest, MemberBindingsAreRemovedByObjectAndMethod) {
  struct Listener {
    int calls = 0;
    void Tick() { ++calls; }
  } listener;
  hub().AddUpdateEvent(Action<>::Bind(&listener, &Listener::Tick));
  Step();
  // This is a second, separately built Action. The removal works because it is matched by object
  // and method, not by being the same Action that was added.
  hub().RemoveUpdateEvent(Action<>::Bind(&listener, &Listener::Tick));
  Step();
  EXPECT_EQ(listener.calls, 1);
}

TEST_F(MonoMgrTest, ChangesMadeDuringTheDispatchApplyFromTheNextFrame) {
  std::vector<std::string> calls;
  Action<> late = [&] { calls.push_back("late"); };
  // Declared before it is assigned, so that the lambda can capture it by reference and later pass
  // the hub the very Action that was registered.
  Action<> self;
  self = [&] {
    calls.push_back("self");
    // Both changes arrive while the callbacks are being run: the removal must not make the
    // dispatch skip `after`, and the addition must not run in this frame.
    hub().AddUpdateEvent(late);
    hub().RemoveUpdateEvent(self);
  };
  Action<> after = [&] { calls.push_back("after"); };
  hub().AddUpdateEvent(self);
  hub().AddUpdateEvent(after);
  Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"self", "after"}));
  calls.clear();
  Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"after", "late"}));
}

// The loop has no exit, so the routine lasts until it is stopped from outside, and the counter
// behind `ticks` must live at least as long.
eng::Routine Ticker(int* ticks) {
  for (;;) {
    ++*ticks;
    co_await eng::NextFrame{};
  }
}

TEST_F(MonoMgrTest, RoutinesRunOnTheHubAndStopByHandleOrName) {
  int byHandle = 0;
  int byName = 0;
  eng::RoutineHandle h = hub().StartRoutine(Ticker(&byHandle));
  EXPECT_EQ(byHandle, 1);  // ran to its first wait at once
  // The name stands for a function that makes a new routine, not for a running one. Starting it
  // counts 1 at once, and two frames bring it to 3, as with the handle.
  hub().DefineRoutine("Tick", [&] { return Ticker(&byName); });
  EXPECT_TRUE(hub().StartRoutine("Tick"));
  Step(2);
  EXPECT_EQ(byHandle, 3);
  EXPECT_EQ(byName, 3);

  hub().StopRoutine(h);
  hub().StopRoutine("Tick");
  Step(2);
  EXPECT_EQ(byHandle, 3);
  EXPECT_EQ(byName, 3);
  EXPECT_FALSE(hub().StartRoutine("Undefined"));
}

// In one frame's update: asks for a scene load and first touches the hub.
class LoadThenRegister : public eng::Component {
 public:
  void Update() override {
    if (done) return;
    done = true;
    eng::SceneManager::LoadScene("B");
    MonoMgr::GetInstance()->AddUpdateEvent([] {});
  }
  bool done = false;
};

TEST_F(MonoMgrTest, HubLostToALoadBeforeItsFirstFrameIsMadeAgain) {
  int calls = 0;
  eng::GameObject::Create("Driver")->AddComponent<LoadThenRegister>();
  Step();  // the hub is made in A after the first-frame phase, and goes with A
  EXPECT_FALSE(hub().monoController);
  // Fetching the hub does not replace the lost controller, as the check above shows; registering a
  // callback brings one back in time for the next frame.
  hub().AddUpdateEvent([&] { ++calls; });
  Step();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(CountObjectsNamed("MonoController"), 1);
}

}  // namespace
