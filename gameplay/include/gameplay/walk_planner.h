#pragma once
// A way round the level for walkers: a path on a grid of half-unit cells over the ground, round
// every solid collider of the scene (widened by a walker's radius and a little more), found
// breadth-first, eight ways, never cutting a blocked corner. The grid is laid afresh for each
// path from the colliders active then (an area bought, a node opened add buildings), so nothing
// is cached between two plans; laying it costs one pass over the scene's objects.
//
// Characters (character controllers) and triggers are not obstacles. The goal's own cell is
// reached even when it touches a wall (a pay zone before a building).
#include <glm/glm.hpp>

#include <vector>

namespace eng {
class Engine;
}

class WalkPlanner {
 public:
  static constexpr float kCell = 0.5f;
  static constexpr float kClearance = 0.55f;
  // The largest grid laid (cells); a level larger than this is walked straight.
  static constexpr int kMaxCells = 400 * 400;

  // The ground points (y 0) to walk through from `from` to `to`, the last one `to`; empty when
  // no way was found (or the grid would be too large).
  std::vector<glm::vec3> Plan(const eng::Engine& engine, glm::vec3 from, glm::vec3 to);

 private:
  glm::ivec2 Cell(glm::vec2 p) const;
  int Index(glm::ivec2 c) const { return c.y * w_ + c.x; }
  glm::vec2 Centre(int i) const;
  bool Blocked(glm::ivec2 c) const { return blocked_[static_cast<size_t>(Index(c))]; }

  glm::vec2 origin_{0.0f};
  int w_ = 0, h_ = 0;
  // Kept between plans only for their allocations.
  std::vector<bool> blocked_;
  std::vector<int> came_;
  std::vector<int> queue_;
};
