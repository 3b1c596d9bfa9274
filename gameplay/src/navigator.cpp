#include "gameplay/navigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/engine.h"

namespace {

float FlatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// A point of the path counts as passed this close (a cell and a little).
constexpr float kWaypointReached = 0.6f;

}  // namespace

void Navigator::SetGoal(const void* key, glm::vec3 point) {
  // A goal that moved far (a helper's pile changed) is planned again.
  if (key == key_ && FlatDistance(point, point_) > 1.0f) planDue_ = true;
  point_ = point;
  if (key == key_) return;
  planDue_ = true;
  path_.clear();
  key_ = key;
  windowOpen_ = false;
  detourLeft_ = 0.0f;
  inARow_ = 0;
  walked_ = 0.0f;
  bestDistance_ = std::numeric_limits<float>::infinity();
  bestAt_ = 0.0f;
  unreachable_ = false;
}

void Navigator::Clear() { SetGoal(nullptr, glm::vec3(0.0f)); }

void Navigator::Hold(float time) {
  // Keeps the clock current without counting the pause as walking.
  lastTime_ = time;
  windowOpen_ = false;
}

void Navigator::StartDetour() {
  ++detours_;
  // Blocked: the scene may have changed under the plan.
  planDue_ = true;
  if (detourLeft_ > 0.0f) {
    // Blocked while going round as well: try the other side.
    side_ = -side_;
  } else if (inARow_ >= 3) {
    side_ = -side_;
    inARow_ = 0;
  }
  const float length = tuning_.detourSeconds * std::pow(2.0f, static_cast<float>(std::min(inARow_, 3)));
  detourLeft_ = std::min(length, tuning_.maxDetourSeconds);
  ++inARow_;
}

glm::vec2 Navigator::Steer(glm::vec3 position, float time, float speed, bool canMove) {
  float dt = lastTime_ < 0.0f ? 0.0f : time - lastTime_;
  // A gap (the character stood for a while) restarts the window rather than counting as walking.
  if (dt < 0.0f || dt > 0.1f) {
    dt = 0.0f;
    windowOpen_ = false;
  }
  lastTime_ = time;

  const glm::vec2 toGoal(point_.x - position.x, point_.z - position.z);
  const float distance = glm::length(toGoal);
  glm::vec2 straight = distance > 1e-5f ? toGoal / distance : glm::vec2(0.0f);
  if (tuning_.planPaths && eng::Engine::Exists() && canMove) {
    if (planDue_ || walked_ - plannedAt_ > tuning_.replanSeconds) {
      path_ = planner_.Plan(eng::Engine::Get(), position, point_);
      planDue_ = false;
      plannedAt_ = walked_;
    }
    while (path_.size() > 1 && FlatDistance(path_.front(), position) < kWaypointReached) path_.erase(path_.begin());
    if (!path_.empty()) {
      const glm::vec2 toNext(path_.front().x - position.x, path_.front().z - position.z);
      if (glm::length(toNext) > 1e-5f) straight = glm::normalize(toNext);
    }
  }
  if (!canMove) {
    windowOpen_ = false;
    return straight;
  }

  walked_ += dt;
  if (distance < bestDistance_ - tuning_.closerBy) {
    bestDistance_ = distance;
    bestAt_ = walked_;
  }
  if (walked_ - bestAt_ > tuning_.giveUpSeconds) unreachable_ = true;

  if (!windowOpen_) {
    windowOpen_ = true;
    windowWalked_ = 0.0f;
    windowStart_ = position;
  } else {
    windowWalked_ += dt;
    if (windowWalked_ >= tuning_.window) {
      const float moved = FlatDistance(position, windowStart_);
      if (moved < tuning_.minHeadway * speed * windowWalked_) {
        StartDetour();
      } else if (detourLeft_ <= 0.0f) {
        inARow_ = 0;
      }
      windowWalked_ = 0.0f;
      windowStart_ = position;
    }
  }

  if (detourLeft_ > 0.0f) {
    detourLeft_ -= dt;
    // Sideways, a little backwards, so that a corner lets go of the character.
    const glm::vec2 across(-straight.y * side_, straight.x * side_);
    const glm::vec2 d = across - 0.25f * straight;
    const float len = glm::length(d);
    return len > 1e-5f ? d / len : across;
  }
  return straight;
}

