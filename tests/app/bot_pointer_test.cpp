// The bot's hands: steering is a press and a drag of the real joystick, a tap is a press and a
// release on a button, and neither leaks into the other.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "bot/navigator.h"
#include "bot/pointer_driver.h"
#include "bot_test_util.h"
#include "engine/button.h"
#include "engine/engine.h"
#include "engine/image.h"
#include "engine/rect_transform.h"
#include "engine/ui.h"
#include "gameplay/joystick.h"
#include "gameplay/player_controller.h"
#include "gameplay/prefabs.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class BotHands : public ::testing::Test {
 protected:
  BotHands() {
    eng::EngineConfig config;
    config.dataDir = (std::filesystem::temp_directory_path() / "stackyard-bot-hands").string();
    engine = std::make_unique<eng::Engine>(config);
    Joystick::direction = glm::vec2(0.0f);
    prefabs::EnsureItemTemplate();
    hud = prefabs::BuildHud(HudDef{});
  }
  ~BotHands() override {
    engine.reset();
    Joystick::direction = glm::vec2(0.0f);
  }
  void Frame() {
    driver.Apply();
    engine->Step(kFrame);
  }
  // A button of the given size, its centre at `at`, counting its clicks.
  eng::Button* MakeButton(glm::vec2 at, glm::vec2 size, int* clicks) {
    eng::GameObject* go = eng::GameObject::Create("Button");
    go->transform().SetParent(&hud.canvas->transform(), false);
    auto* rect = go->AddComponent<eng::RectTransform>();
    rect->SetAnchor(glm::vec2(0.0f));
    rect->sizeDelta = size;
    rect->anchoredPosition = at;
    go->AddComponent<eng::Image>();
    auto* button = go->AddComponent<eng::Button>();
    button->onClick.AddListener([clicks] { ++*clicks; });
    return button;
  }

  std::unique_ptr<eng::Engine> engine;
  prefabs::HudParts hud;
  bot::PointerDriver driver;
};

TEST_F(BotHands, SteeringPressesThenDragsTheJoystickTheWishedWay) {
  struct Case {
    glm::vec2 world;     // x, z
    glm::vec2 expected;  // the joystick's screen direction
  };
  for (const Case& c : {Case{{1, 0}, {1, 0}}, Case{{0, 1}, {0, 1}}, Case{{-3, -3}, {-0.7071068f, -0.7071068f}}}) {
    driver.Steer(c.world);
    Frame();
    if (!hud.joystick->isPressed()) Frame();
    EXPECT_TRUE(hud.joystick->isPressed());
    Frame();
    EXPECT_NEAR(Joystick::direction.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(Joystick::direction.y, c.expected.y, 1e-5f);
  }
  // Turning does not lift the finger: one press for the whole walk.
  driver.Stop();
  Frame();
  EXPECT_FALSE(driver.last().held);
  EXPECT_EQ(Joystick::direction, glm::vec2(0.0f));
}

TEST_F(BotHands, ATapClicksOnceAndEndsTheWalkFirst) {
  int clicks = 0;
  eng::Button* button = MakeButton({100, 800}, {160, 80}, &clicks);
  driver.Steer({1, 0});
  Frame();
  Frame();
  ASSERT_NE(Joystick::direction, glm::vec2(0.0f));

  driver.Tap(button->GetComponent<eng::RectTransform>()->screenRect().center());
  Frame();  // the walking finger lifts
  EXPECT_FALSE(driver.last().held);
  EXPECT_EQ(Joystick::direction, glm::vec2(0.0f));
  int frames = 0;
  while (driver.tapping() && frames < 10) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 2);  // press, release
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(driver.taps(), 1u);
  // A tap does not walk: the press sat on the release point.
  EXPECT_EQ(Joystick::direction, glm::vec2(0.0f));
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(clicks, 1);
}

TEST_F(BotHands, SteeringNeverPressesOnAButton) {
  int clicks = 0;
  // A button over the middle of the screen, where a steering press would go first.
  MakeButton({270, 480}, {300, 200}, &clicks);
  for (glm::vec2 d : {glm::vec2(1, 0), glm::vec2(0, -1), glm::vec2(-1, 1)}) {
    driver.Steer(d);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_NE(Joystick::direction, glm::vec2(0.0f));
    driver.Stop();
    Frame();
  }
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(engine->overlay().ButtonAt(driver.last().position), nullptr);
}

TEST(BotNavigator, OnlyWalkingTimeCountsTowardsGivingUp) {
  bot::Navigator::Tuning tuning;
  tuning.giveUpSeconds = 5.0f;
  bot::Navigator nav(tuning);
  int goal = 0;
  nav.SetGoal(&goal, glm::vec3(10.0f, 0.0f, 0.0f));
  float t = 0.0f;
  // Thirty seconds standing still while the character may not move (a camera pan).
  for (int i = 0; i < 1800; ++i, t += kFrame) nav.Steer(glm::vec3(0.0f), t, 5.0f, /*canMove=*/false);
  EXPECT_FALSE(nav.unreachable());
  EXPECT_EQ(nav.detours(), 0u);
  // Then walking against a wall: detours first, given up after five seconds of it.
  int frames = 0;
  while (!nav.unreachable() && frames < 1000) {
    nav.Steer(glm::vec3(0.0f), t, 5.0f, true);
    t += kFrame;
    ++frames;
  }
  EXPECT_TRUE(nav.unreachable());
  EXPECT_NEAR(frames * kFrame, 5.0f, 0.1f);
  EXPECT_GT(nav.detours(), 3u);
  // A new goal starts afresh.
  int other = 0;
  nav.SetGoal(&other, glm::vec3(0.0f, 0.0f, 10.0f));
  EXPECT_FALSE(nav.unreachable());
}

TEST(BotNavigator, ADetourGoesSidewaysAndThenStraightAgain) {
  bot::Navigator nav;
  int goal = 0;
  nav.SetGoal(&goal, glm::vec3(0.0f, 0.0f, 10.0f));
  float t = 0.0f;
  glm::vec2 d;
  // Blocked: no headway for a window.
  for (int i = 0; i < 25; ++i, t += kFrame) d = nav.Steer(glm::vec3(0.0f), t, 5.0f, true);
  ASSERT_TRUE(nav.detouring());
  EXPECT_GT(std::abs(d.x), 0.9f);  // across the way to the goal
  // Free again: the character moves with the steering until the detour is over.
  glm::vec3 p(0.0f);
  for (int i = 0; i < 120 && nav.detouring(); ++i, t += kFrame) {
    d = nav.Steer(p, t, 5.0f, true);
    p += glm::vec3(d.x, 0.0f, d.y) * 5.0f * kFrame;
  }
  EXPECT_FALSE(nav.detouring());
  d = nav.Steer(p, t, 5.0f, true);
  EXPECT_GT(d.y, 0.9f);
}

}  // namespace
