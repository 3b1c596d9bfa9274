// Walking with detours: only walking time counts, and a blocked walker goes sideways before
// trying straight again. The bot and hired helpers both steer this way.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "gameplay/navigator.h"
#include "gameplay/walk_planner.h"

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

// --- Planned paths ------------------------------------------------------------------------------

class WalkPlannerTest : public ::testing::Test {
 protected:
  WalkPlannerTest() {
    engine = std::make_unique<eng::Engine>(eng::EngineConfig{});
  }
  // A solid box standing on the ground, `size` x 2 x `depth`, centred on (x, z).
  eng::GameObject* Wall(float x, float z, float size, float depth) {
    eng::GameObject* go = eng::GameObject::Create("Wall");
    go->transform().SetPosition({x, 0.0f, z});
    auto* box = go->AddComponent<eng::BoxCollider>();
    box->size = {size, 2.0f, depth};
    box->center = {0.0f, 1.0f, 0.0f};
    return go;
  }
  static bool Crosses(glm::vec3 a, glm::vec3 b, float x0, float x1, float z) {
    if ((a.z - z) * (b.z - z) > 0.0f) return false;
    const float t = (z - a.z) / (b.z - a.z);
    const float x = a.x + (b.x - a.x) * t;
    return x > x0 && x < x1;
  }
  std::unique_ptr<eng::Engine> engine;
  WalkPlanner planner;
};

TEST_F(WalkPlannerTest, OpenGroundIsOneStraightLegAndAWallIsWalkedRound) {
  const glm::vec3 from{0.0f, 0.0f, -5.0f}, to{0.0f, 0.0f, 5.0f};
  std::vector<glm::vec3> path = planner.Plan(*engine, from, to);
  ASSERT_EQ(path.size(), 1u);
  EXPECT_EQ(path.back(), to);
  // A wall across the way, 8 wide: round one of its ends, never through it.
  Wall(0.0f, 0.0f, 8.0f, 0.5f);
  path = planner.Plan(*engine, from, to);
  ASSERT_GE(path.size(), 2u);
  EXPECT_EQ(path.back(), to);
  glm::vec3 at = from;
  for (const glm::vec3& p : path) {
    EXPECT_FALSE(Crosses(at, p, -4.5f, 4.5f, 0.0f)) << "a leg to " << p.x << ", " << p.z << " cuts through the wall";
    at = p;
  }
}

TEST_F(WalkPlannerTest, AGoalInTheWalkersOwnCellOrWalledInGivesNoDetour) {
  // The same cell: the goal itself.
  const std::vector<glm::vec3> here = planner.Plan(*engine, {0.1f, 0, 0.1f}, {0.2f, 0, 0.15f});
  ASSERT_EQ(here.size(), 1u);
  EXPECT_NEAR(here[0].x, 0.2f, 1e-6f);
  // A goal in a closed pen: no path (the walker goes straight and its detours take over).
  Wall(10.0f, 8.0f, 6.0f, 0.5f);
  Wall(10.0f, 12.0f, 6.0f, 0.5f);
  Wall(7.0f, 10.0f, 0.5f, 4.5f);
  Wall(13.0f, 10.0f, 0.5f, 4.5f);
  EXPECT_TRUE(planner.Plan(*engine, {0.0f, 0, 0.0f}, {10.0f, 0, 10.0f}).empty());
}

TEST_F(WalkPlannerTest, TheKeptGridFollowsWallsThatAppearMoveOrGo) {
  const glm::vec3 from{0.0f, 0.0f, -5.0f}, to{0.0f, 0.0f, 5.0f};
  // A fence far round the walk fixes the grid's extent, so only the wall across the way changes.
  Wall(0.0f, -20.0f, 40.0f, 0.5f);
  Wall(0.0f, 20.0f, 40.0f, 0.5f);
  const auto cutsThrough = [&](const std::vector<glm::vec3>& path, float x0, float x1) {
    glm::vec3 at = from;
    for (const glm::vec3& p : path) {
      if (Crosses(at, p, x0, x1, 0.0f)) return true;
      at = p;
    }
    return false;
  };
  ASSERT_EQ(planner.Plan(*engine, from, to).size(), 1u);
  ASSERT_EQ(planner.Plan(*engine, from, to).size(), 1u);
  EXPECT_EQ(planner.gridsLaid(), 1u) << "the same solids lay the grid once";

  eng::GameObject* wall = Wall(0.0f, 0.0f, 8.0f, 0.5f);
  std::vector<glm::vec3> path = planner.Plan(*engine, from, to);
  EXPECT_GE(path.size(), 2u);
  EXPECT_FALSE(cutsThrough(path, -4.5f, 4.5f));
  // A walker standing in the wall's widened outline: the cells round it are open for that plan only.
  ASSERT_FALSE(planner.Plan(*engine, {0.0f, 0.0f, 0.0f}, to).empty());
  path = planner.Plan(*engine, from, to);
  EXPECT_FALSE(cutsThrough(path, -4.5f, 4.5f)) << "the walker's opened cells were put back";

  // Moved aside, the wall stands at x 6..14: the straight way is open again.
  wall->transform().SetPosition({10.0f, 0.0f, 0.0f});
  EXPECT_EQ(planner.Plan(*engine, from, to).size(), 1u);
  // Back across the way, then switched off with its object: straight again.
  wall->transform().SetPosition({0.0f, 0.0f, 0.0f});
  EXPECT_GE(planner.Plan(*engine, from, to).size(), 2u);
  wall->SetActive(false);
  EXPECT_EQ(planner.Plan(*engine, from, to).size(), 1u);
  EXPECT_EQ(planner.gridsLaid(), 5u);
  // Destroyed, and another built in its place: the scene holds as many colliders as before, yet
  // the new wall is in the way.
  engine->Destroy(wall);
  engine->Step(1.0f / 60.0f);
  Wall(0.0f, 0.0f, 8.0f, 0.5f);
  path = planner.Plan(*engine, from, to);
  EXPECT_GE(path.size(), 2u);
  EXPECT_FALSE(cutsThrough(path, -4.5f, 4.5f));
}

TEST_F(WalkPlannerTest, AGoalInSightThroughACornerTheWalkerCannotPassIsNotWalkedStraightAt) {
  // A fence fixes the grid's origin at (-21, -21), so the two blocks below meet corner to corner
  // at (0, 0) in the grid (their widened outlines end in neighbouring cells): the line from
  // (-3, 3) to (2.9, -2.9) is clear at every point tested, yet no walker squeezes through there.
  Wall(0.0f, -19.75f, 40.0f, 0.5f);
  Wall(-19.75f, 0.0f, 0.5f, 40.0f);
  Wall(-3.4f, -3.4f, 5.2f, 5.2f);  // x, z -6 .. -0.8
  Wall(3.4f, 3.4f, 5.2f, 5.2f);    // x, z 0.8 .. 6
  Wall(0.0f, -5.75f, 12.0f, 0.5f);
  eng::GameObject* side = Wall(5.25f, 0.0f, 0.5f, 12.0f);
  const glm::vec3 from{-3.0f, 0.0f, 3.0f}, to{2.9f, 0.0f, -2.9f};
  // Penned in but for the corner: no way.
  EXPECT_TRUE(planner.Plan(*engine, from, to).empty());
  // The pen's side opened: the goal can be reached (the long way round), and a goal in plain
  // sight is walked straight at.
  side->SetActive(false);
  EXPECT_EQ(planner.Plan(*engine, from, to), std::vector<glm::vec3>{to});
}
