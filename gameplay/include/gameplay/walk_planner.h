#pragma once
// A way round the level for walkers: a path on a grid of half-unit cells over the ground, round
// every solid collider of the scene (widened by a walker's radius and a little more), found
// breadth-first, eight ways, never cutting a blocked corner.
//
// What is cached, and why. Each plan reads the boxes of the solid colliders active then (an area
// bought, a node opened add buildings; a building's scale tween grows it). The colliders that
// may be solid are listed once and listed again only when the physics world's collider count
// changes or one of them is destroyed (a collider registers when its object first wakes, so a
// new one always changes the count); each plan then reads a hundred colliders instead of every
// component of every object. Laying the grid from the boxes is the costly part, so the blocked
// cells are kept and laid again only when the boxes or the grid's extent differ from the last
// plan's: the same boxes give the same cells. The search's visited marks are stamped with the
// plan's number, so no per-plan clearing of the grid is needed either; the few cells a plan opens
// (round the walker, the goal) are put back before it returns. Helpers walk the same trips over
// and over: the cells found for the last few (start cell, goal cell) pairs are kept until the
// grid is laid again, and only the pulling taut (which starts from the walker's exact place) is
// done afresh.
//
// Characters (character controllers) and triggers are not obstacles. The goal's own cell is
// reached even when it touches a wall (a pay zone before a building).
#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/collider.h"
#include "engine/ref.h"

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
  std::vector<glm::vec3> Plan(eng::Engine& engine, glm::vec3 from, glm::vec3 to);

  // How often the blocked cells were laid: once per change of the scene's solids, not per plan.
  uint64_t gridsLaid() const { return gridsLaid_; }

 private:
  struct Box {
    glm::vec2 lo, hi;
    bool operator==(const Box&) const = default;
  };
  // Cell states; the grid has a ring of Outside cells round it, so a step needs no bounds check.
  enum : uint8_t { kOpen = 0, kBlocked = 1, kOutside = 2 };

  void GatherSolids(eng::Engine& engine);
  // Breadth-first from `start` until `goal` is reached (or every reachable cell is); leaves the
  // way back in came_.
  void Search(int start, int goal);
  void ListColliders(eng::Engine& engine);
  // The goal in plain sight of `a`, along cells the search steps through as well: then the
  // search would reach the goal, and the pulling taut would keep the goal alone.
  bool StraightWalk(glm::vec2 a, glm::vec2 b, int start, int goal) const;
  // Puts back the cells a plan opened.
  void Restore(int goal, bool goalOpened, const int* opened, size_t openedCount);
  void LayGrid();
  // Clamped to the grid (without its ring).
  glm::ivec2 Cell(glm::vec2 p) const;
  // Index into the ringed arrays of a cell of the grid.
  int Index(glm::ivec2 c) const { return (c.y + 1) * stride_ + c.x + 1; }
  glm::vec2 Centre(int i) const;
  bool Seen(int i) const { return marks_[static_cast<size_t>(i)] == planNumber_; }

  // Every collider of the scene that is not a character's, active or not, trigger or not (either
  // may change), with the engine and collider count they were listed at.
  std::vector<eng::Ref<eng::Collider>> colliders_;
  const eng::Engine* listedIn_ = nullptr;
  size_t listedCount_ = 0;
  std::vector<Box> solids_;      // this plan's
  std::vector<Box> laidSolids_;  // the ones the cells were laid from
  glm::vec2 origin_{0.0f};
  int w_ = 0, h_ = 0, stride_ = 0;
  bool laid_ = false;
  uint64_t gridsLaid_ = 0;
  std::vector<uint8_t> cells_;  // (w + 2) x (h + 2), ring included
  // Per cell, what the search asks first: kNoEntry for a blocked or outside cell, else the
  // number of the last plan that reached it; so one compare tells a cell it may step into.
  static constexpr uint32_t kNoEntry = 0xffffffffu;
  std::vector<uint32_t> marks_;
  uint32_t planNumber_ = 0;
  std::vector<int> came_;
  std::vector<int> queue_;
  // The last few searches over the grid as laid: the cells from the goal back to the start.
  struct Route {
    bool used = false, found = false;
    int start = 0, goal = 0;
    std::vector<int> cells;
  };
  std::array<Route, 8> routes_;
  size_t nextRoute_ = 0;
};
