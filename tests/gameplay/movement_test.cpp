// The floating joystick and the player's movement and walk blend, driven by a scripted pointer.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/canvas.h"
#include "engine/rect_transform.h"
#include "gameplay/joystick.h"
#include "gameplay/level_manager.h"
#include "gameplay/player_controller.h"
#include "gameplay_fixture.h"

namespace {

constexpr float kEps = 1e-4f;

class JoystickTest : public gptest::GameplayTest {
 protected:
  JoystickTest() { hud = prefabs::BuildHud({}); }  // base 220 px wide, range 0.5: radius 110
  glm::vec2 Knob() const { return hud.joystick->knob->screenPosition(); }
  glm::vec2 Base() const { return hud.joystick->center->screenPosition(); }
  prefabs::HudParts hud;
};

TEST_F(JoystickTest, PublishesAUnitDirectionAndKeepsTheKnobWithinTheRim) {
  Pointer(true, {200, 300});  // the press frame: base and knob under the finger
  Step();
  EXPECT_EQ(Joystick::direction, glm::vec2(0.0f));
  EXPECT_NEAR(glm::distance(Base(), glm::vec2(200, 300)), 0.0f, kEps);
  EXPECT_NEAR(glm::distance(Knob(), glm::vec2(200, 300)), 0.0f, kEps);

  struct Case {
    glm::vec2 pointer, knob, direction;
  };
  const float s = std::sqrt(0.5f);
  const Case cases[] = {
      {{200, 303}, {200, 303}, {0, 1}},                          // a little off the base: full speed
      {{200, 900}, {200, 410}, {0, 1}},                          // far beyond the rim: on the rim
      {{100, 300}, {100, 300}, {-1, 0}},                         // exactly on the rim
      {{500, 600}, {200 + 110 * s, 300 + 110 * s}, {s, s}},      // diagonal, clamped
      {{190, 290}, {190, 290}, {-s, -s}},
  };
  for (const Case& c : cases) {
    Pointer(true, c.pointer);
    Step();
    EXPECT_NEAR(glm::distance(Knob(), c.knob), 0.0f, 1e-3f) << c.pointer.x << "," << c.pointer.y;
    EXPECT_NEAR(glm::distance(Joystick::direction, c.direction), 0.0f, kEps);
    EXPECT_NEAR(glm::length(Joystick::direction), 1.0f, kEps);
    // The base stays where the press began.
    EXPECT_NEAR(glm::distance(Base(), glm::vec2(200, 300)), 0.0f, kEps);
  }

  // Releasing zeroes the direction in the same frame.
  Pointer(false, {190, 290});
  Step();
  EXPECT_EQ(Joystick::direction, glm::vec2(0.0f));
}

TEST_F(JoystickTest, APressAndReleaseWithoutMovingLeavesNoDirection) {
  Pointer(true, {50, 50});
  Pointer(true, {50, 50});
  Pointer(false, {50, 50});
  for (int i = 0; i < 3; ++i) {
    Step();
    EXPECT_EQ(Joystick::direction, glm::vec2(0.0f));
  }
}

TEST_F(JoystickTest, ExitPressStopsSteeringUntilTheNextPress) {
  Pointer(true, {300, 300});
  Pointer(true, {400, 300});
  Step(2);
  ASSERT_EQ(Joystick::direction, glm::vec2(1, 0));
  hud.joystick->ExitPress();
  for (int i = 0; i < 5; ++i) Pointer(true, {400, 400});
  Step(5);
  EXPECT_EQ(Joystick::direction, glm::vec2(0.0f));
  Pointer(false, {400, 400});
  Pointer(true, {400, 400});
  Pointer(true, {400, 350});
  Step(3);
  EXPECT_NEAR(glm::distance(Joystick::direction, glm::vec2(0, -1)), 0.0f, kEps);

  // A closed joystick publishes nothing until the next press opens it again.
  hud.joystick->openJoystick = false;
  Pointer(true, {450, 350});
  Step();
  EXPECT_EQ(Joystick::direction, glm::vec2(0.0f));
}

TEST_F(JoystickTest, ShowHideSwitchesTheBaseAndKnob) {
  hud.joystick->ShowHide(false);
  EXPECT_FALSE(hud.joystick->center->gameObject().activeSelf());
  EXPECT_FALSE(hud.joystick->knob->gameObject().activeSelf());
  hud.joystick->ShowHide(true);
  EXPECT_TRUE(hud.joystick->center->gameObject().activeSelf());
  EXPECT_TRUE(hud.joystick->knob->gameObject().activeSelf());
}

// The joystick finds each parent's rectangle once a frame. Whatever the widgets hang from (here
// the base under the knob, inside a stretched, offset frame), the knob lands where asking the
// layout at every step would put it, to the bit.
class JoystickLayoutTest : public gptest::GameplayTest {
 protected:
  struct Widgets {
    eng::RectTransform* knob;
    eng::RectTransform* center;
  };
  static Widgets Build(std::string_view name) {
    eng::BuildScope scope;
    eng::GameObject* root = eng::GameObject::Create(name);
    root->AddComponent<eng::RectTransform>();
    root->AddComponent<eng::Canvas>();
    auto child = [](eng::GameObject& parent, std::string_view n) {
      eng::GameObject* go = eng::GameObject::Create(n);
      go->transform().SetParent(&parent.transform(), false);
      return go->AddComponent<eng::RectTransform>();
    };
    eng::RectTransform* frame = child(*root, "Frame");
    frame->anchorMin = {0.1f, 0.2f};
    frame->anchorMax = {0.9f, 0.7f};
    frame->sizeDelta = {-13.0f, 7.0f};
    frame->anchoredPosition = {21.5f, -8.25f};
    eng::RectTransform* knob = child(frame->gameObject(), "Knob");
    knob->SetAnchor({0.3f, 0.6f});
    knob->pivot = {0.25f, 0.75f};
    knob->sizeDelta = glm::vec2(77.0f);
    eng::RectTransform* center = child(knob->gameObject(), "Center");
    center->anchorMin = {0.0f, 0.0f};
    center->anchorMax = {1.0f, 0.5f};
    center->sizeDelta = {150.0f, 133.0f};
    return {knob, center};
  }
};

TEST_F(JoystickLayoutTest, TheKnobMovesAsAStepByStepLayoutWouldMoveIt) {
  const Widgets real = Build("Real");
  const Widgets mirror = Build("Mirror");  // moved by hand, asking the layout at every step
  auto* stick = eng::GameObject::Create("Stick")->AddComponent<Joystick>();
  stick->center = real.center;
  stick->knob = real.knob;
  const glm::vec2 path[] = {{200, 300}, {207.3f, 311.9f}, {420, 180}, {199, 301}, {-50, 990}, {333.3f, 222.2f}};
  glm::vec2 base{0.0f};
  for (size_t i = 0; i < std::size(path); ++i) {
    const glm::vec2 p = path[i];
    Pointer(true, p);
    Step();
    if (i == 0) {
      mirror.knob->SetScreenPosition(p);
      mirror.center->SetScreenPosition(p);
      continue;
    }
    base = mirror.center->screenPosition();
    mirror.knob->SetScreenPosition(p);
    glm::vec2 offset = mirror.knob->screenPosition() - base;
    const float r = mirror.center->size().x * stick->range;
    if (glm::length(offset) > r) offset = glm::normalize(offset) * r;
    mirror.knob->SetScreenPosition(base + offset);
    const glm::vec2 d = mirror.knob->screenPosition() - base;
    SCOPED_TRACE(i);
    EXPECT_EQ(real.knob->anchoredPosition, mirror.knob->anchoredPosition);
    EXPECT_EQ(real.center->anchoredPosition, mirror.center->anchoredPosition);
    EXPECT_EQ(Joystick::direction, d / glm::length(d));
  }
}

class MovementTest : public gptest::GameplayTest {
 protected:
  MovementTest() {
    level = prefabs::BuildLevelManager(5);
    hud = prefabs::BuildHud({});
    // Most cases set the direction by hand; the joystick would zero it every frame.
    hud.joystick->set_enabled(false);
    player = prefabs::BuildPlayer({}).player;
  }
  float Blend() const { return player->animator->GetFloat("InputMagnitude"); }
  LevelManager* level = nullptr;
  prefabs::HudParts hud;
  PlayerController* player = nullptr;
};

TEST_F(MovementTest, WalksAtTheMoveSpeedFacingWhereItGoes) {
  Joystick::direction = glm::vec2(1.0f, 0.0f);
  Step(60);
  glm::vec3 p = player->transform().position();
  EXPECT_NEAR(p.x, 5.0f, 0.01f);
  EXPECT_NEAR(p.z, 0.0f, kEps);
  EXPECT_NEAR(p.y, 0.0f, kEps);  // pressed onto the ground
  EXPECT_NEAR(glm::distance(player->transform().forward(), glm::vec3(1, 0, 0)), 0.0f, kEps);
  EXPECT_EQ(player->moveDirection, glm::vec3(1.0f, -1000.0f, 0.0f));

  // The speed is read every frame; screen y is world z.
  level->UpgradeMoveSpeed(4);
  Joystick::direction = glm::vec2(0.0f, -1.0f);
  Step(60);
  p = player->transform().position();
  EXPECT_NEAR(p.x, 5.0f, 0.01f);
  EXPECT_NEAR(p.z, -7.0f, 0.01f);
  EXPECT_NEAR(glm::distance(player->transform().forward(), glm::vec3(0, 0, -1)), 0.0f, kEps);
}

TEST_F(MovementTest, CanMoveFalseFreezesSteeringButKeepsTheCharacterOnTheGround) {
  Joystick::direction = glm::vec2(0.0f, 1.0f);
  Step(10);
  ASSERT_TRUE(player->isWalking);
  const glm::vec3 at = player->transform().position();
  const glm::quat facing = player->transform().rotation();
  player->canMove = false;
  player->transform().SetPosition(at + glm::vec3(0.0f, 3.0f, 0.0f));  // lifted off the ground
  Joystick::direction = glm::vec2(1.0f, 0.0f);
  Step(30);
  const glm::vec3 now = player->transform().position();
  EXPECT_NEAR(now.x, at.x, kEps);
  EXPECT_NEAR(now.z, at.z, kEps);
  EXPECT_NEAR(now.y, 0.0f, kEps);  // the downward term still acts
  EXPECT_NEAR(std::abs(glm::dot(player->transform().rotation(), facing)), 1.0f, kEps);
  EXPECT_FALSE(player->isWalking);
  EXPECT_EQ(player->moveDirection, glm::vec3(0.0f, -1000.0f, 0.0f));
}

TEST_F(MovementTest, DragWalksTheCharacterThroughThePointerPath) {
  hud.joystick->set_enabled(true);
  Pointer(true, {270, 300});
  for (int i = 0; i < 60; ++i) Pointer(true, {270, 500});
  Pointer(false, {270, 500});
  Step(62);
  const glm::vec3 p = player->transform().position();
  EXPECT_NEAR(p.x, 0.0f, kEps);
  // 60 or 59 frames of walking, depending on whether the player ran before the joystick.
  EXPECT_NEAR(p.z, 5.0f, 5.0f / 60.0f + 0.01f);
  EXPECT_FALSE(player->isWalking);
}

TEST_F(MovementTest, TheWalkBlendRisesAndFallsOverHalfASecond) {
  Joystick::direction = glm::vec2(0.0f, 1.0f);
  // The switch frame already adds 2/60; the blend rises by 2 x frame time each frame.
  std::vector<float> blends;
  for (int i = 0; i < 34; ++i) {
    Step();
    blends.push_back(Blend());
  }
  EXPECT_NEAR(blends[0], 2.0f / 60.0f, 1e-6f);
  int firstOne = -1;
  for (size_t i = 0; i < blends.size(); ++i)
    if (blends[i] == 1.0f) {
      firstOne = static_cast<int>(i);
      break;
    }
  // 0.5 s of 1/60 frames: 30 rises (float may need a 31st, overshooting), then exactly 1.
  ASSERT_GE(firstOne, 30);
  ASSERT_LE(firstOne, 31);
  for (int i = 1; i < firstOne; ++i) EXPECT_GT(blends[static_cast<size_t>(i)], blends[static_cast<size_t>(i - 1)]);
  EXPECT_GE(blends[static_cast<size_t>(firstOne - 1)], 1.0f - 1e-5f);
  EXPECT_EQ(blends.back(), 1.0f);
  EXPECT_GE(player->aniSpeed, 1.0f);  // keeps any overshoot

  // A reversal after 0.2 s of starting settles in about 0.2 s.
  Joystick::direction = glm::vec2(0.0f);
  Step(40);
  ASSERT_EQ(Blend(), 0.0f);
  Joystick::direction = glm::vec2(0.0f, 1.0f);
  Step(12);
  EXPECT_NEAR(Blend(), 0.4f, 1e-4f);
  Joystick::direction = glm::vec2(0.0f);
  const int settle = StepUntil([&] { return Blend() == 0.0f; }, 60);
  EXPECT_GE(settle, 12);
  EXPECT_LE(settle, 14);
  // The start blend was stopped: nothing pushes the value up again.
  Step(30);
  EXPECT_EQ(Blend(), 0.0f);
  EXPECT_LE(player->aniSpeed, 0.0f);
}

}  // namespace
