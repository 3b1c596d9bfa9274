#include "gameplay/walk_planner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "engine/character_controller.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics.h"

namespace {

// The points a line of sight from a to b is looked along: `spacing` apart or closer, b the last
// (a itself not among them). False at the first point `visit` refuses.
template <class Visit>
bool AlongSight(glm::vec2 a, glm::vec2 b, float spacing, Visit&& visit) {
  const float length = glm::length(b - a);
  const int n = static_cast<int>(length / spacing) + 1;
  for (int k = 1; k <= n; ++k)
    if (!visit(a + (b - a) * (static_cast<float>(k) / static_cast<float>(n)))) return false;
  return true;
}

}  // namespace

glm::ivec2 WalkPlanner::Cell(glm::vec2 p) const {
  return {std::clamp(static_cast<int>((p.x - origin_.x) / kCell), 0, std::max(w_ - 1, 0)),
          std::clamp(static_cast<int>((p.y - origin_.y) / kCell), 0, std::max(h_ - 1, 0))};
}

glm::vec2 WalkPlanner::Centre(int i) const {
  return origin_ + (glm::vec2(i % stride_ - 1, i / stride_ - 1) + 0.5f) * kCell;
}

void WalkPlanner::ListColliders(eng::Engine& engine) {
  colliders_.clear();
  for (eng::GameObject* go : engine.allObjects())
    for (const auto& owned : go->components()) {
      auto* c = eng::ComponentAs<eng::Collider>(owned.get());
      if (c && !eng::ComponentAs<eng::CharacterController>(c)) colliders_.emplace_back(c);
    }
  listedIn_ = &engine;
  listedCount_ = engine.physics().colliderCount();
}

void WalkPlanner::GatherSolids(eng::Engine& engine) {
  if (listedIn_ != &engine || engine.physics().colliderCount() != listedCount_) ListColliders(engine);
  solids_.clear();
  for (size_t i = 0; i < colliders_.size(); ++i) {
    eng::Collider* c = colliders_[i].get();
    if (c == nullptr) {
      // One was destroyed: list again (only live ones are listed) and read them from the start.
      ListColliders(engine);
      solids_.clear();
      i = static_cast<size_t>(-1);
      continue;
    }
    const eng::GameObject& go = c->gameObject();
    if (!go.activeInHierarchy() || go.pendingDestroy() || !c->enabled() || c->isTrigger()) continue;
    const eng::Aabb b = c->bounds();
    // Flat marks lie on the ground; they stop nobody. A box with no finite place is skipped.
    if (b.max.y < 0.05f) continue;
    if (!std::isfinite(b.min.x) || !std::isfinite(b.min.z) || !std::isfinite(b.max.x) || !std::isfinite(b.max.z))
      continue;
    solids_.push_back({{b.min.x, b.min.z}, {b.max.x, b.max.z}});
  }
}

void WalkPlanner::LayGrid() {
  ++gridsLaid_;
  laid_ = true;
  laidSolids_ = solids_;
  stride_ = w_ + 2;
  const size_t n = static_cast<size_t>(stride_) * static_cast<size_t>(h_ + 2);
  cells_.assign(n, kOutside);
  for (int y = 0; y < h_; ++y) std::fill_n(cells_.begin() + Index({0, y}), w_, kOpen);
  for (const Box& b : solids_) {
    const glm::ivec2 a = Cell(b.lo - glm::vec2(kClearance)), c = Cell(b.hi + glm::vec2(kClearance));
    for (int y = a.y; y <= c.y; ++y) std::fill_n(cells_.begin() + Index({a.x, y}), c.x - a.x + 1, kBlocked);
  }
  marks_.resize(n);
  for (size_t i = 0; i < n; ++i) marks_[i] = cells_[i] == kOpen ? 0u : kNoEntry;
  planNumber_ = 0;
  came_.resize(n);
  for (Route& r : routes_) r.used = false;
}

void WalkPlanner::Search(int start, int goal) {
  auto closed = [&](int i) { return cells_[static_cast<size_t>(i)] == kBlocked; };
  queue_.clear();
  queue_.push_back(start);
  marks_[static_cast<size_t>(start)] = planNumber_;
  came_[static_cast<size_t>(start)] = start;
  // Neighbour offsets in the ringed arrays, in the order the search tries them.
  const int s = stride_;
  const std::array<int, 8> kSteps{1, -1, s, -s, s + 1, s - 1, -s + 1, -s - 1};
  const std::array<glm::ivec2, 8> kDirs{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}}};
  for (size_t q = 0; q < queue_.size() && !Seen(goal); ++q) {
    const int i = queue_[q];
    for (size_t k = 0; k < kSteps.size(); ++k) {
      const int j = i + kSteps[k];
      if (marks_[static_cast<size_t>(j)] >= planNumber_) continue;
      // Never across a blocked corner: both cells beside a diagonal step are open.
      if (k >= 4 && (closed(i + kDirs[k].x) || closed(i + kDirs[k].y * s))) continue;
      marks_[static_cast<size_t>(j)] = planNumber_;
      came_[static_cast<size_t>(j)] = i;
      queue_.push_back(j);
    }
  }
}

std::vector<glm::vec3> WalkPlanner::Plan(eng::Engine& engine, glm::vec3 from3, glm::vec3 to3) {
  const glm::vec2 from(from3.x, from3.z), to(to3.x, to3.z);
  GatherSolids(engine);
  glm::vec2 lo = glm::min(from, to), hi = glm::max(from, to);
  // The grid covers the walk and the obstacles near it: the fence round the yard bounds it.
  for (const Box& b : solids_) {
    lo = glm::min(lo, b.lo);
    hi = glm::max(hi, b.hi);
  }
  if (!std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(to.x) || !std::isfinite(to.y)) return {};
  const glm::vec2 origin = lo - glm::vec2(1.0f);
  // Counted in doubles: a far-flung collider must not wrap the cell count round.
  const double w = std::floor((static_cast<double>(hi.x) - origin.x) / kCell) + 3.0;
  const double h = std::floor((static_cast<double>(hi.y) - origin.y) / kCell) + 3.0;
  if (!(w >= 1.0 && h >= 1.0 && w * h <= kMaxCells)) return {};
  if (!laid_ || origin != origin_ || static_cast<int>(w) != w_ || static_cast<int>(h) != h_ || solids_ != laidSolids_) {
    origin_ = origin;
    w_ = static_cast<int>(w);
    h_ = static_cast<int>(h);
    LayGrid();
  }
  if (++planNumber_ == kNoEntry) {
    for (uint32_t& m : marks_)
      if (m != kNoEntry) m = 0;
    planNumber_ = 1;
  }

  const glm::ivec2 startCell = Cell(from);
  const int start = Index(startCell), goal = Index(Cell(to));
  // A walker standing against a wall starts inside its widened outline: the cells next to it
  // are open to it for this plan (put back before returning, as the grid is kept).
  std::array<int, 25> opened{};
  size_t openedCount = 0;
  for (int y = std::max(startCell.y - 2, 0); y <= std::min(startCell.y + 2, h_ - 1); ++y)
    for (int x = std::max(startCell.x - 2, 0); x <= std::min(startCell.x + 2, w_ - 1); ++x) {
      const int i = Index({x, y});
      if (cells_[static_cast<size_t>(i)] != kBlocked) continue;
      cells_[static_cast<size_t>(i)] = kOpen;
      marks_[static_cast<size_t>(i)] = 0;
      opened[openedCount++] = i;
    }
  // The goal's own cell may be stepped into even when blocked (a pay zone before a building); it
  // still counts as blocked for the corners beside it.
  const bool goalOpened = cells_[static_cast<size_t>(goal)] == kBlocked;
  if (goalOpened) marks_[static_cast<size_t>(goal)] = 0;
  auto closed = [&](int i) { return cells_[static_cast<size_t>(i)] == kBlocked; };

  std::vector<glm::vec3> legs;
  if (goal == start || StraightWalk(from, to, start, goal)) {
    // Straight there: what the search and the pulling taut would give, without them.
    legs.emplace_back(to.x, 0.0f, to.y);
    Restore(goal, goalOpened, opened.data(), openedCount);
    return legs;
  }

  // A walker going again from the same cell to the same cell over the same grid finds the same
  // cells: the search is kept for a few such routes.
  Route* route = nullptr;
  for (Route& r : routes_)
    if (r.used && r.start == start && r.goal == goal) route = &r;
  if (route == nullptr) {
    route = &routes_[nextRoute_];
    nextRoute_ = (nextRoute_ + 1) % routes_.size();
    Search(start, goal);
    route->used = true;
    route->start = start;
    route->goal = goal;
    route->found = Seen(goal);
    route->cells.clear();
    if (route->found)
      for (int i = goal; i != start; i = came_[static_cast<size_t>(i)]) route->cells.push_back(i);
  }

  if (route->found) {
    std::vector<glm::vec3> path;
    for (const int i : route->cells) {
      const glm::vec2 c = Centre(i);
      path.emplace_back(c.x, 0.0f, c.y);
    }
    std::reverse(path.begin(), path.end());
    path.back() = glm::vec3(to.x, 0.0f, to.y);
    // Pulled taut: from each point kept, on to the farthest point of the path in plain sight, so
    // that open ground is crossed in one straight leg, as a walker would.
    auto clear = [&](glm::vec2 a, glm::vec2 b) {
      return AlongSight(a, b, 0.5f * kCell, [&](glm::vec2 p) {
        const int c = Index(Cell(p));
        return c == goal || !closed(c);
      });
    };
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
  }
  Restore(goal, goalOpened, opened.data(), openedCount);
  return legs;
}

void WalkPlanner::Restore(int goal, bool goalOpened, const int* opened, size_t openedCount) {
  if (goalOpened) marks_[static_cast<size_t>(goal)] = kNoEntry;
  for (size_t k = 0; k < openedCount; ++k) {
    cells_[static_cast<size_t>(opened[k])] = kBlocked;
    marks_[static_cast<size_t>(opened[k])] = kNoEntry;
  }
}

bool WalkPlanner::StraightWalk(glm::vec2 a, glm::vec2 b, int start, int goal) const {
  auto closed = [&](glm::ivec2 c) { return cells_[static_cast<size_t>(Index(c))] == kBlocked; };
  // The very points the pulling taut tests the line at.
  glm::ivec2 at((start % stride_) - 1, (start / stride_) - 1);
  bool reached = false;
  const bool seen = AlongSight(a, b, 0.5f * kCell, [&](glm::vec2 p) {
    const glm::ivec2 c = Cell(p);
    const int i = Index(c);
    if (i != goal && closed(c)) return false;
    if (reached || c == at) return true;
    const glm::ivec2 d = c - at;
    if (std::abs(d.x) > 1 || std::abs(d.y) > 1) return false;
    // A step the search could not take (across a blocked corner) proves nothing.
    if (d.x != 0 && d.y != 0 && (closed({at.x + d.x, at.y}) || closed({at.x, at.y + d.y}))) return false;
    reached = i == goal;
    at = c;
    return true;
  });
  return seen && reached;
}
