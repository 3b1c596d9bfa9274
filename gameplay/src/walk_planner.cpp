#include "gameplay/walk_planner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include "engine/character_controller.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/game_object.h"

namespace {

struct Box {
  glm::vec2 lo, hi;
};

}  // namespace

glm::ivec2 WalkPlanner::Cell(glm::vec2 p) const {
  return {std::clamp(static_cast<int>((p.x - origin_.x) / kCell), 0, std::max(w_ - 1, 0)),
          std::clamp(static_cast<int>((p.y - origin_.y) / kCell), 0, std::max(h_ - 1, 0))};
}

glm::vec2 WalkPlanner::Centre(int i) const { return origin_ + (glm::vec2(i % w_, i / w_) + 0.5f) * kCell; }

std::vector<glm::vec3> WalkPlanner::Plan(const eng::Engine& engine, glm::vec3 from3, glm::vec3 to3) {
  const glm::vec2 from(from3.x, from3.z), to(to3.x, to3.z);
  std::vector<Box> solids;
  glm::vec2 lo = glm::min(from, to), hi = glm::max(from, to);
  for (const eng::GameObject* go : engine.allObjects()) {
    if (!go->activeInHierarchy() || go->pendingDestroy()) continue;
    for (const auto& owned : go->components()) {
      auto* c = dynamic_cast<eng::Collider*>(owned.get());
      if (!c || !c->enabled() || c->isTrigger() || dynamic_cast<eng::CharacterController*>(c)) continue;
      const eng::Aabb b = c->bounds();
      // Flat marks lie on the ground; they stop nobody. A box with no finite place is skipped.
      if (b.max.y < 0.05f) continue;
      if (!std::isfinite(b.min.x) || !std::isfinite(b.min.z) || !std::isfinite(b.max.x) || !std::isfinite(b.max.z))
        continue;
      solids.push_back({{b.min.x, b.min.z}, {b.max.x, b.max.z}});
    }
  }
  // The grid covers the walk and the obstacles near it: the fence round the yard bounds it.
  for (const Box& b : solids) {
    lo = glm::min(lo, b.lo);
    hi = glm::max(hi, b.hi);
  }
  if (!std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(to.x) || !std::isfinite(to.y)) return {};
  origin_ = lo - glm::vec2(1.0f);
  // Counted in doubles: a far-flung collider must not wrap the cell count round.
  const double w = std::floor((static_cast<double>(hi.x) - origin_.x) / kCell) + 3.0;
  const double h = std::floor((static_cast<double>(hi.y) - origin_.y) / kCell) + 3.0;
  if (!(w >= 1.0 && h >= 1.0 && w * h <= kMaxCells)) return {};
  w_ = static_cast<int>(w);
  h_ = static_cast<int>(h);
  blocked_.assign(static_cast<size_t>(w_ * h_), false);
  for (const Box& b : solids) {
    const glm::ivec2 a = Cell(b.lo - glm::vec2(kClearance)), c = Cell(b.hi + glm::vec2(kClearance));
    for (int y = a.y; y <= c.y; ++y)
      for (int x = a.x; x <= c.x; ++x) blocked_[static_cast<size_t>(y * w_ + x)] = true;
  }

  const glm::ivec2 startCell = Cell(from);
  const int start = Index(startCell), goal = Index(Cell(to));
  // A walker standing against a wall starts inside its widened outline: the cells next to it
  // are open to it.
  auto closed = [&](glm::ivec2 c) {
    return Blocked(c) && std::max(std::abs(c.x - startCell.x), std::abs(c.y - startCell.y)) > 2;
  };
  came_.assign(static_cast<size_t>(w_ * h_), -1);
  queue_.clear();
  queue_.push_back(start);
  came_[static_cast<size_t>(start)] = start;
  static constexpr std::array<glm::ivec2, 8> kSteps{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}}};
  for (size_t q = 0; q < queue_.size() && came_[static_cast<size_t>(goal)] < 0; ++q) {
    const int i = queue_[q];
    const glm::ivec2 at(i % w_, i / w_);
    for (const glm::ivec2 d : kSteps) {
      const glm::ivec2 n = at + d;
      if (n.x < 0 || n.y < 0 || n.x >= w_ || n.y >= h_) continue;
      const int j = Index(n);
      if (came_[static_cast<size_t>(j)] >= 0 || (closed(n) && j != goal)) continue;
      if (d.x != 0 && d.y != 0 && (closed({n.x, at.y}) || closed({at.x, n.y}))) continue;
      came_[static_cast<size_t>(j)] = i;
      queue_.push_back(j);
    }
  }
  if (came_[static_cast<size_t>(goal)] < 0) return {};
  std::vector<glm::vec3> path;
  for (int i = goal; i != start; i = came_[static_cast<size_t>(i)]) {
    const glm::vec2 c = Centre(i);
    path.emplace_back(c.x, 0.0f, c.y);
  }
  std::reverse(path.begin(), path.end());
  // The goal in the walker's own cell: straight there.
  if (path.empty()) return {glm::vec3(to.x, 0.0f, to.y)};
  path.back() = glm::vec3(to.x, 0.0f, to.y);
  // Pulled taut: from each point kept, on to the farthest point of the path in plain sight, so
  // that open ground is crossed in one straight leg, as a walker would.
  auto clear = [&](glm::vec2 a, glm::vec2 b) {
    const float length = glm::length(b - a);
    const int n = static_cast<int>(length / (0.5f * kCell)) + 1;
    for (int k = 1; k <= n; ++k) {
      const glm::ivec2 c = Cell(a + (b - a) * (static_cast<float>(k) / static_cast<float>(n)));
      if (Index(c) != goal && closed(c)) return false;
    }
    return true;
  };
  std::vector<glm::vec3> legs;
  glm::vec2 at = from;
  size_t k = 0;
  while (k < path.size()) {
    size_t far = k;
    for (size_t m = path.size(); m-- > k;)
      if (clear(at, {path[m].x, path[m].z})) {
        far = m;
        break;
      }
    legs.push_back(path[far]);
    at = {path[far].x, path[far].z};
    k = far + 1;
  }
  return legs;
}
