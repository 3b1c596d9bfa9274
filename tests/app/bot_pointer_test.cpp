// The bot's hands: steering is a press and a drag of the real joystick, a tap is a press and a
// release on a button, and neither leaks into the other.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "bot/pointer_driver.h"
#include "bot_test_util.h"
#include "engine/button.h"
#include "engine/engine.h"
#include "engine/image.h"
#include "engine/rect_transform.h"
#include "engine/canvas.h"
#include "engine/ui.h"
#include "game/game.h"
#include "game/sample_scenes.h"
#include "support/unique_dir.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class BotHands : public ::testing::Test {
 protected:
  BotHands() {
    eng::EngineConfig config;
    config.dataDir = stackyard_test::UniqueDir("bot-hands");
    engine = std::make_unique<eng::Engine>(config);
    game::LevelView::ResetJoystick();
    // An empty sample level: the HUD with its joystick, the player and nothing else.
    engine->SetBuildList(game::SampleLevelScenes(SampleLevelDef{}));
    engine->LoadNow(0);
    canvas = &engine->FindObjectOfType<eng::Canvas>()->gameObject();
    view = std::make_unique<game::LevelView>(*engine);
  }
  ~BotHands() override {
    view.reset();
    engine.reset();
    game::LevelView::ResetJoystick();
  }
  void Frame() {
    driver.Apply();
    engine->Step(kFrame);
  }
  // A button of the given size, its centre at `at`, counting its clicks.
  eng::Button* MakeButton(glm::vec2 at, glm::vec2 size, int* clicks) {
    eng::GameObject* go = eng::GameObject::Create("Button");
    go->transform().SetParent(&canvas->transform(), false);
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
  eng::GameObject* canvas = nullptr;
  std::unique_ptr<game::LevelView> view;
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
    if (!view->joystickPressed()) Frame();
    EXPECT_TRUE(view->joystickPressed());
    Frame();
    EXPECT_NEAR(game::LevelView::JoystickDirection().x, c.expected.x, 1e-5f);
    EXPECT_NEAR(game::LevelView::JoystickDirection().y, c.expected.y, 1e-5f);
  }
  // Turning does not lift the finger: one press for the whole walk.
  driver.Stop();
  Frame();
  EXPECT_FALSE(driver.last().held);
  EXPECT_EQ(game::LevelView::JoystickDirection(), glm::vec2(0.0f));
}

TEST_F(BotHands, ATapClicksOnceAndEndsTheWalkFirst) {
  int clicks = 0;
  eng::Button* button = MakeButton({100, 800}, {160, 80}, &clicks);
  driver.Steer({1, 0});
  Frame();
  Frame();
  ASSERT_NE(game::LevelView::JoystickDirection(), glm::vec2(0.0f));

  driver.Tap(button->GetComponent<eng::RectTransform>()->screenRect().center());
  Frame();  // the walking finger lifts
  EXPECT_FALSE(driver.last().held);
  EXPECT_EQ(game::LevelView::JoystickDirection(), glm::vec2(0.0f));
  int frames = 0;
  while (driver.tapping() && frames < 10) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 2);  // press, release
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(driver.taps(), 1u);
  // A tap does not walk: the press sat on the release point.
  EXPECT_EQ(game::LevelView::JoystickDirection(), glm::vec2(0.0f));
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
    EXPECT_NE(game::LevelView::JoystickDirection(), glm::vec2(0.0f));
    driver.Stop();
    Frame();
  }
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(engine->overlay().ButtonAt(driver.last().position), nullptr);
}

}  // namespace
