// Walking with detours: only walking time counts, and a blocked walker goes sideways before
// trying straight again. The bot and hired helpers both steer this way.
#include <gtest/gtest.h>

#include <cmath>

#include "gameplay/navigator.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(Navigator, OnlyWalkingTimeCountsTowardsGivingUp) {
  Navigator::Tuning tuning;
  tuning.giveUpSeconds = 5.0f;
  Navigator nav(tuning);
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

TEST(Navigator, ADetourGoesSidewaysAndThenStraightAgain) {
  Navigator nav;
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
