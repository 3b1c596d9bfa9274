#pragma once
// Walking to a point: straight at it, and, when the character stops making headway (a wall, a
// corner), a sideways detour before trying straight again. A goal that cannot be approached
// for a long stretch of walking is reported as unreachable, so the walker can choose another.
// The bot steers the player's joystick with it, and hired helpers steer themselves with it.
//
// Only walking time counts: while the character may not move (a camera pan, an open panel) the
// clocks stand still, so a pause is never mistaken for a wall.
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

#include "gameplay/walk_planner.h"

class Navigator {
 public:
  struct Tuning {
    float window = 0.3f;          // seconds of walking between two headway checks
    float minHeadway = 0.3f;      // fraction of the expected distance that counts as moving
    float detourSeconds = 0.5f;   // the first detour; doubled for each further one in a row
    float maxDetourSeconds = 2.0f;
    float giveUpSeconds = 20.0f;  // of walking without getting closer
    float closerBy = 0.5f;        // what counts as getting closer
    // Walk a planned path round the scene's buildings and fences (WalkPlanner) instead of
    // straight at the goal; the detours still free a walker pushed against something.
    bool planPaths = false;
    float replanSeconds = 3.0f;   // of walking, and at each detour
  };

  Navigator() = default;
  explicit Navigator(Tuning tuning) : tuning_(tuning) {}

  // Aims at a goal; the bookkeeping starts afresh when `key` differs from the current goal's.
  void SetGoal(const void* key, glm::vec3 point);
  void Clear();
  const void* goal() const { return key_; }

  // The direction (world x, z; unit length) to walk this frame from `position`, at game time
  // `time`, for a character that moves at `speed` when `canMove`.
  glm::vec2 Steer(glm::vec3 position, float time, float speed, bool canMove);
  // Called on the frames the character stands (arrived, or busy): the headway window restarts.
  void Hold(float time);

  bool unreachable() const { return unreachable_; }
  bool detouring() const { return detourLeft_ > 0.0f; }
  uint64_t detours() const { return detours_; }

 private:
  void StartDetour();

  Tuning tuning_;
  const void* key_ = nullptr;
  glm::vec3 point_{0.0f};

  float lastTime_ = -1.0f;
  // Headway window.
  float windowWalked_ = 0.0f;  // walking seconds in the window
  glm::vec3 windowStart_{0.0f};
  bool windowOpen_ = false;
  // Detour.
  float detourLeft_ = 0.0f;
  float side_ = 1.0f;
  int inARow_ = 0;
  uint64_t detours_ = 0;
  // The planned path: the points still to walk through, the last one the goal.
  WalkPlanner planner_;
  std::vector<glm::vec3> path_;
  bool planDue_ = false;
  float plannedAt_ = 0.0f;  // walking seconds
  // Getting closer.
  float walked_ = 0.0f;  // walking seconds since the goal was set
  float bestDistance_ = 0.0f;
  float bestAt_ = 0.0f;
  bool unreachable_ = false;
};

