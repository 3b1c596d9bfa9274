/*
 * Feeds window events to the input adapter and reads the result back through eng::Input and a
 * component that records pauses. Pointer tests run whole frames; the focus and background tests
 * mostly call the setters with no engine step, so the pause events must arrive within those calls.
 */
#include "window_input.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"
#include "engine/input.h"

namespace {

class PauseProbe : public eng::Component {
 public:
  std::vector<bool> events;
  void OnApplicationPause(bool paused) override { events.push_back(paused); }
};

class WindowInputTest : public testing::Test {
 protected:
  WindowInputTest() {
    auto* go = eng::GameObject::Create("probe");
    probe = go->AddComponent<PauseProbe>();
  }
  // One window frame: pending release first, then the frame's events, then the engine.
  template <class Events>
  void Frame(Events events) {
    input.BeginFrame();
    events();
    engine.Step(1.0f / 60.0f);
  }

  // Members are built in declaration order, so the engine exists before the input that takes it
  // and before the constructor body creates the probe.
  eng::Engine engine;
  app::WindowInput input{engine};
  PauseProbe* probe = nullptr;
};

TEST_F(WindowInputTest, ClickWithinOneFrameIsSeenAsDownThenUp) {
  const glm::vec2 at{101, 200};
  Frame([&] {
    input.Press({100, 200});
    input.Move(false, at);  // a motion event that missed the button state
    input.Release(at);
    input.Move(false, {140, 200});  // motion after the release, same frame
  });
  // The release waits for the next BeginFrame, so this frame still shows the press, held at the
  // release point and not at the later 140.
  EXPECT_TRUE(eng::Input::GetPointerDown());
  EXPECT_TRUE(eng::Input::GetPointer());
  EXPECT_EQ(eng::Input::pointerPosition(), at);

  Frame([] {});
  EXPECT_TRUE(eng::Input::GetPointerUp());
  EXPECT_FALSE(eng::Input::GetPointer());

  Frame([] {});
  EXPECT_FALSE(eng::Input::GetPointerUp());
}

TEST_F(WindowInputTest, DragMovesTheHeldPointer) {
  Frame([&] { input.Press({10, 10}); });
  Frame([&] { input.Move(true, {50, 60}); });
  EXPECT_TRUE(eng::Input::GetPointer());
  EXPECT_FALSE(eng::Input::GetPointerDown());
  EXPECT_EQ(eng::Input::pointerPosition(), glm::vec2(50, 60));
  // The press was frames ago, so this release shows at once, not a frame later.
  Frame([&] { input.Release({55, 65}); });
  EXPECT_TRUE(eng::Input::GetPointerUp());
  EXPECT_EQ(eng::Input::pointerPosition(), glm::vec2(55, 65));
}

TEST_F(WindowInputTest, AFocusChangeStopsTheGameButIsNoTripToTheBackground) {
  input.SetFocused(false);
  EXPECT_TRUE(input.paused());
  EXPECT_FALSE(input.background());
  input.SetFocused(true);
  EXPECT_FALSE(input.paused());
  EXPECT_TRUE(probe->events.empty());  // no app pause: no app-open ad on return
}

TEST_F(WindowInputTest, TheBackgroundIsSentOncePerChange) {
  input.SetFocused(false);
  input.SetMinimised(true);   // already paused
  input.SetMinimised(false);  // still unfocused
  EXPECT_TRUE(input.paused());
  input.SetFocused(true);
  input.SetFocused(true);
  input.SetMinimised(true);
  input.SetMinimised(false);
  EXPECT_FALSE(input.paused());
  // The first pair comes from minimising while unfocused, the second while focused; the repeated
  // SetFocused(true) adds nothing.
  EXPECT_EQ(probe->events, (std::vector<bool>{true, false, true, false}));
}

TEST_F(WindowInputTest, PausingReleasesAHeldPointer) {
  Frame([&] { input.Press({10, 10}); });
  // No Release is called: the pause itself lets the pointer go, within the same frame.
  Frame([&] { input.SetFocused(false); });
  EXPECT_FALSE(eng::Input::GetPointer());
  EXPECT_TRUE(eng::Input::GetPointerUp());
}

}  // namespace
