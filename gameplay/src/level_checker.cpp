/*
 * Finds the problems of a level file and reports them with the JSON pointer of the value
 * concerned, where one is known. Check reads the document repeatedly, taking out each value the
 * reader rejects, and passes a level that reads through to CheckLevel. That tests prices,
 * generator positions and overlapping zones, then walks the ground stage by stage. Zones lists the
 * triggers as turned rectangles; WalkGrid marks the cells that solid models leave free and floods
 * them from the player's start. The geometry repeats by calculation what the level builder places
 * in the scene, so the two must change together.
 */
#include "gameplay/level_checker.h"

#include <fmt/format.h>

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

#include "engine/json_site.h"
#include "gameplay/level_file.h"

namespace {

using nlohmann::json;

// A place and a turn about world up, composed the way the scene's transforms compose.
struct Frame {
  glm::vec3 position{0.0f};
  float yaw = 0.0f;  // degrees

  // Turns `local` by the yaw, then adds the position: at (10, 0, 0) with a yaw of 90, local (0, 0,
  // 2) lands on (12, 0, 0). The turn does not change the height.
  glm::vec3 Apply(glm::vec3 local) const {
    const float a = glm::radians(yaw);
    const float c = std::cos(a), s = std::sin(a);
    return position + glm::vec3(local.x * c + local.z * s, local.y, -local.x * s + local.z * c);
  }
  // The child's offset is turned by this frame's yaw, and the yaws add up without wrapping at 360.
  Frame Then(glm::vec3 localPosition, float localYaw = 0.0f) const { return {Apply(localPosition), yaw + localYaw}; }
};

// A turned rectangle on the ground.
struct Footprint {
  glm::vec2 center{0.0f};
  glm::vec2 half{0.0f};
  glm::vec2 axisX{1.0f, 0.0f}, axisZ{0.0f, 1.0f};

  // `offset` is turned with the frame, so a collider whose box is off its object's origin still
  // lands in the right place. The axes match Apply: they are where local x and z point after the
  // turn, written as (x, z).
  static Footprint Of(const Frame& f, glm::vec2 offset, glm::vec2 size) {
    Footprint p;
    const glm::vec3 c = f.Apply(glm::vec3(offset.x, 0.0f, offset.y));
    p.center = {c.x, c.z};
    p.half = size * 0.5f;
    const float a = glm::radians(f.yaw);
    p.axisX = {std::cos(a), -std::sin(a)};
    p.axisZ = {std::sin(a), std::cos(a)};
    return p;
  }
  // Projects the point on the rectangle's own axes; `grow` widens each side by that much and
  // leaves the corners square.
  bool Contains(glm::vec2 point, float grow = 0.0f) const {
    const glm::vec2 d = point - center;
    return std::abs(glm::dot(d, axisX)) <= half.x + grow && std::abs(glm::dot(d, axisZ)) <= half.y + grow;
  }
  // Half the length of the rectangle's shadow on `axis`, which must be a unit vector: halves of 2
  // and 1 turned by 45 degrees give (2 + 1) * 0.707 = 2.12 on world x.
  float Radius(glm::vec2 axis) const {
    return half.x * std::abs(glm::dot(axisX, axis)) + half.y * std::abs(glm::dot(axisZ, axis));
  }
  // Whether two footprints share more than a sliver (touching edges are no overlap).
  bool Overlaps(const Footprint& o) const {
    // Separating-axis test: two rectangles are apart if their shadows part on a side direction of
    // either. Two 2 by 2 squares with centres 1.995 apart along x share only 0.005, less than the
    // sliver, and do not count.
    constexpr float kSliver = 0.01f;
    for (glm::vec2 axis : {axisX, axisZ, o.axisX, o.axisZ})
      if (std::abs(glm::dot(o.center - center, axis)) >= Radius(axis) + o.Radius(axis) - kSliver) return false;
    return true;
  }
};

// The ground footprint of a model's box collider (the box round all its parts), in `parent`.
Footprint ModelFootprint(const ModelDef& m, const Frame& parent) {
  // The model needs at least one part, or the bounds stay inside out. This works out the same box
  // as BuildModel, so both must follow the same rule.
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (const ModelPartDef& p : m.parts) {
    lo = glm::min(lo, p.offset - p.size * 0.5f);
    hi = glm::max(hi, p.offset + p.size * 0.5f);
  }
  const glm::vec3 c = (lo + hi) * 0.5f, s = hi - lo;
  return Footprint::Of(parent.Then(m.position, m.yaw), {c.x, c.z}, {s.x, s.z});
}

// A trigger rectangle with what CheckLevel needs to judge and report it. `pointer` and `what` go
// into messages; `kind`, `node`, `area` and `stage` decide which overlaps are allowed and when the
// zone must be reachable.
struct Zone {
  std::string pointer;
  std::string what;  // "the pay zone of area \"Bakery\""
  Footprint place;
  int node = -1;   // the node whose content holds it (-1: the level's own)
  int area = -1;
  enum class Kind { AreaPay, Pickup, NextNode, Starter, Upgrade } kind;
  int stage = 0;   // the first stage (open node) at which it is there
};

// Gives the form PointerOf splits, such as "a.json: /nodes/0/nodeBase: text"; an empty pointer,
// meaning the whole document, is shown as "/".
std::string Problem(const std::string& file, const std::string& pointer, const std::string& what) {
  return fmt::format("{}: {}: {}", file, pointer.empty() ? "/" : pointer, what);
}

std::vector<Zone> Zones(const LevelDef& def) {
  std::vector<Zone> zones;
  for (size_t n = 0; n < def.nodes.size(); ++n) {
    const NodeDef& node = def.nodes[n];
    const std::string nodePath = fmt::format("/nodes/{}", n);
    for (size_t a = 0; a < node.areas.size(); ++a) {
      const AreaDef& area = node.areas[a];
      // Pay zone and generator are placed relative to the area, so both go through its frame;
      // next-node zones and starter spots below are placed in the level directly.
      const Frame frame{area.position, area.yaw};
      const std::string areaPath = fmt::format("{}/areas/{}", nodePath, a);
      const Frame pay = frame.Then(area.payZone.position, area.payZone.yaw);
      zones.push_back({areaPath + "/payZone", fmt::format("the pay zone of area \"{}\"", area.name),
                       Footprint::Of(pay, {0.0f, 0.0f}, {area.payZone.size.x, area.payZone.size.z}), static_cast<int>(n),
                       static_cast<int>(a), Zone::Kind::AreaPay, static_cast<int>(n)});
      const Frame gen = frame.Then(area.generator.position, area.generator.yaw);
      zones.push_back({areaPath + "/generator", fmt::format("the pick-up zone of area \"{}\"", area.name),
                       Footprint::Of(gen, {area.generator.zoneOffset.x, area.generator.zoneOffset.z},
                                     {area.generator.zoneSize.x, area.generator.zoneSize.z}),
                       static_cast<int>(n), static_cast<int>(a), Zone::Kind::Pickup, static_cast<int>(n)});
    }
    for (size_t z = 0; z < node.nextNodeZones.size(); ++z) {
      const NextNodeZoneDef& zone = node.nextNodeZones[z];
      zones.push_back({fmt::format("{}/nextNodeZones/{}", nodePath, z), fmt::format("next-node zone {} of node {}", z, n),
                       Footprint::Of(Frame{zone.position, zone.yaw}, {0.0f, 0.0f}, {zone.size.x, zone.size.z}),
                       static_cast<int>(n), -1, Zone::Kind::NextNode, static_cast<int>(n)});
    }
  }
  for (size_t s = 0; s < def.starterSpots.size(); ++s) {
    const StarterSpotsDef& set = def.starterSpots[s];
    for (size_t i = 0; i < set.spots.size(); ++i)
      zones.push_back({fmt::format("/starterSpots/{}/spots/{}", s, i), fmt::format("starter spot {} of set {}", i, s),
                       Footprint::Of(Frame{set.position + set.spots[i], 0.0f}, {0.0f, 0.0f}, {set.spotSize.x, set.spotSize.z}),
                       -1, -1, Zone::Kind::Starter, 0});
  }
  zones.push_back({"/upgradeZone", "the upgrade zone",
                   Footprint::Of(Frame{def.upgradeZone.position, 0.0f}, {0.0f, 0.0f},
                                 {def.upgradeZone.size.x, def.upgradeZone.size.z}),
                   -1, -1, Zone::Kind::Upgrade, 0});
  return zones;
}

// Pairs that share a spot by design, or are never there at once.
bool MayOverlap(const Zone& a, const Zone& b) {
  // The `a.area >= 0` test keeps zones without an area from matching each other: without it two
  // starter spots, both with node -1 and area -1, would pass as one area.
  const bool sameArea = a.node == b.node && a.area >= 0 && a.area == b.area;
  if (sameArea) return true;
  const auto payAndNext = [](const Zone& x, const Zone& y) {
    return x.kind == Zone::Kind::AreaPay && y.kind == Zone::Kind::NextNode && x.node == y.node;
  };
  return payAndNext(a, b) || payAndNext(b, a);
}

// Cells of the ground the character can stand on, with the models shown while `stage` is the
// open node; each solid model marks only the cells under its own bounds.
class WalkGrid {
 public:
  // Counts in double, so a huge ground cannot overflow an int before the comparison. CheckLevel
  // skips the walk when this is false.
  static bool Fits(const LevelDef& def) {
    const double cell = LevelChecker::kCellSize;
    return std::ceil(def.ground.size.x / cell) * std::ceil(def.ground.size.y / cell) <= LevelChecker::kMaxCells;
  }

  // Starts from the bare ground, then clears the cells under decorations and under the models of
  // each node. `def` is kept by reference and must outlive the grid.
  WalkGrid(const LevelDef& def, int stage) : def_(def) {
    nx_ = std::max(1, static_cast<int>(std::ceil(def.ground.size.x / cell_)));
    nz_ = std::max(1, static_cast<int>(std::ceil(def.ground.size.y / cell_)));
    free_.assign(static_cast<size_t>(nx_) * static_cast<size_t>(nz_), false);
    // The character's radius, a little short of it: a cell centre that close to a wall may still
    // be stood on with the capsule touching.
    const float r = def.player.radius * 0.9f;
    const glm::vec2 half = def.ground.size * 0.5f;
    // 0.15 must stay half of kFenceThickness in level_builder.cpp, which is 0.3.
    const float edge = def.ground.fence ? 0.15f + r : 0.0f;  // half the fence's thickness
    for (int i = 0; i < nx_; ++i)
      for (int k = 0; k < nz_; ++k) {
        const glm::vec2 c = Centre(i, k);
        const glm::vec2 d = c - def.ground.centre;
        // The cell counts are rounded up, so the last cell can hang over the edge: on a side of
        // 10.3 cells the eleventh centre, at 10.5, is off the ground and stays blocked.
        free_[Index(i, k)] = std::abs(d.x) <= half.x - edge && std::abs(d.y) <= half.y - edge;
      }
    const auto block = [&](const ModelDef& m, const Frame& parent) {
      if (!m.solid || m.parts.empty()) return;
      const Footprint f = ModelFootprint(m, parent);
      int i0, i1, k0, k1;
      CellRange(f, r, i0, i1, k0, k1);
      for (int i = i0; i <= i1; ++i)
        for (int k = k0; k <= k1; ++k)
          if (f.Contains(Centre(i, k), r)) free_[Index(i, k)] = false;
    };
    for (const ModelDef& m : def.decorations) block(m, Frame{});
    for (size_t n = 0; n < def.nodes.size(); ++n) {
      const NodeDef& node = def.nodes[n];
      // Nodes up to `stage` count as open. The finished and the placeholder model of an area both
      // block, as either may be standing during a stage.
      if (static_cast<int>(n) <= stage) {
        for (const ModelDef& m : node.openModels) block(m, Frame{});
        for (const AreaDef& a : node.areas) {
          block(a.modle, Frame{a.position, a.yaw});
          block(a.whiteModle, Frame{a.position, a.yaw});
        }
      } else if (n > 0) {
        for (const ModelDef& m : node.closeModels) block(m, Frame{});
      }
    }
  }

  glm::vec2 Centre(int i, int k) const {
    return {(static_cast<float>(i) + 0.5f) * cell_ - def_.ground.size.x * 0.5f + def_.ground.centre.x,
            (static_cast<float>(k) + 0.5f) * cell_ - def_.ground.size.y * 0.5f + def_.ground.centre.y};
  }

  // The cells reachable from the cell of `start`; false when that cell is not free.
  bool Flood(glm::vec3 start) {
    reached_.assign(free_.size(), false);
    const int i0 = CellOf(start.x - def_.ground.centre.x, def_.ground.size.x, nx_);
    const int k0 = CellOf(start.z - def_.ground.centre.y, def_.ground.size.y, nz_);
    if (i0 < 0 || k0 < 0 || !free_[Index(i0, k0)]) return false;
    std::deque<std::pair<int, int>> queue{{i0, k0}};
    reached_[Index(i0, k0)] = true;
    while (!queue.empty()) {
      const auto [i, k] = queue.front();
      queue.pop_front();
      // Diagonal steps are left out, so the walk cannot slip between two blocked cells that touch
      // at a corner.
      const int step[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (const auto& d : step) {
        const int a = i + d[0], b = k + d[1];
        if (a < 0 || b < 0 || a >= nx_ || b >= nz_) continue;
        const size_t idx = Index(a, b);
        if (!free_[idx] || reached_[idx]) continue;
        reached_[idx] = true;
        queue.push_back({a, b});
      }
    }
    return true;
  }

  // Call Flood first: `reached_` is empty until then. One reached cell whose centre lies in the
  // place is enough.
  bool Reaches(const Footprint& place) const {
    int i0, i1, k0, k1;
    CellRange(place, 0.0f, i0, i1, k0, k1);
    for (int i = i0; i <= i1; ++i)
      for (int k = k0; k <= k1; ++k)
        if (reached_[Index(i, k)] && place.Contains(Centre(i, k))) return true;
    return false;
  }

 private:
  size_t Index(int i, int k) const { return static_cast<size_t>(i) * static_cast<size_t>(nz_) + static_cast<size_t>(k); }
  // The cell along one side holding coordinate `v` (from the ground's centre); -1 off the ground.
  int CellOf(float v, float size, int count) const {
    // With cells of 0.5 on a side of 10, -5 gives cell 0, and 5 gives 20, which equals the count
    // and so returns -1.
    const float c = std::floor((v + size * 0.5f) / cell_);
    return c >= 0.0f && c < static_cast<float>(count) ? static_cast<int>(c) : -1;
  }
  // The cells under a footprint's bounds grown by `grow`, clamped to the grid (empty: i0 > i1).
  void CellRange(const Footprint& f, float grow, int& i0, int& i1, int& k0, int& k1) const {
    const glm::vec2 ext{f.Radius({1.0f, 0.0f}) + grow, f.Radius({0.0f, 1.0f}) + grow};
    const auto lo = [&](float v, float size) {
      // Clamped before the cast, since a double out of int range has no defined conversion. -1 and
      // the larger cell count both lie outside the grid, so a footprint wholly off one side gives
      // an empty range, for instance from 0 to -1.
      const double c = std::floor((static_cast<double>(v) + size * 0.5) / cell_);
      return static_cast<int>(std::clamp(c, -1.0, static_cast<double>(std::max(nx_, nz_))));
    };
    const glm::vec2 at = f.center - def_.ground.centre;
    i0 = std::max(0, lo(at.x - ext.x, def_.ground.size.x));
    i1 = std::min(nx_ - 1, lo(at.x + ext.x, def_.ground.size.x));
    k0 = std::max(0, lo(at.y - ext.y, def_.ground.size.y));
    k1 = std::min(nz_ - 1, lo(at.y + ext.y, def_.ground.size.y));
  }

  const LevelDef& def_;
  float cell_ = LevelChecker::kCellSize;
  int nx_ = 0, nz_ = 0;
  std::vector<bool> free_;
  std::vector<bool> reached_;
};

// The pointer a reader message names: "file: /a/b: what" gives "/a/b".
std::optional<std::string> PointerOf(const std::string& message, const std::string& file) {
  if (message.rfind(file + ": /", 0) != 0) return std::nullopt;
  // Skips the file name, the colon and the space: in "a.json: /x/y: bad" `start` is 8, the slash,
  // and `end` is 12.
  const size_t start = file.size() + 2;
  const size_t end = message.find(": ", start);
  if (end == std::string::npos) return std::nullopt;
  return message.substr(start, end - start);
}

// Takes the value at `pointer` out of the document; false when there is none.
bool Remove(json& doc, const std::string& pointer) {
  // A malformed pointer, a missing parent or an index that is no number throws; all of these come
  // out as false.
  try {
    const json::json_pointer p(pointer);
    if (p.empty()) return false;
    json& parent = doc.at(p.parent_pointer());
    const std::string last = p.back();
    if (parent.is_object()) return parent.erase(last) > 0;
    if (parent.is_array()) {
      const size_t i = std::stoul(last);
      if (i >= parent.size()) return false;
      parent.erase(i);
      return true;
    }
  } catch (const std::exception&) {
  }
  return false;
}

}  // namespace

// `def` is written by Check alone; when the file cannot be read or parsed it keeps its old
// content, and the one problem returned has an empty pointer.
std::vector<LevelProblem> LevelChecker::CheckFile(const std::string& path, std::optional<LevelDef>* def) {
  std::string error;
  std::optional<std::string> text = eng::reader::ReadFileText(path, &error);
  if (!text) return {{"", error}};
  try {
    return Check(eng::reader::ParseText(*text, path), path, def);
  } catch (const eng::ReadError& e) {
    return {{"", e.what()}};
  }
}

std::vector<LevelProblem> LevelChecker::Check(json doc, const std::string& file, std::optional<LevelDef>* def) {
  std::vector<LevelProblem> problems;
  // At most one problem per value of the file, and no more than a screenful of them.
  constexpr size_t kMaxReaderProblems = 100;
  std::optional<LevelDef> level;
  // ReadLevelDef throws at the first value it rejects, so a pass finds one problem, removes that
  // value and reads again. The loop also ends when the message names no pointer or nothing could
  // be removed.
  while (problems.size() < kMaxReaderProblems) {
    try {
      level = ReadLevelDef(doc, file);
      break;
    } catch (const eng::ReadError& e) {
      const std::string message = e.what();
      const std::optional<std::string> pointer = PointerOf(message, file);
      // Taken out, a value reads as absent: the reader goes on to the next problem, or names the
      // same value again as missing, which ends the search (the first word on it stands).
      if (pointer && !problems.empty() && problems.back().pointer == *pointer) break;
      problems.push_back({pointer.value_or(""), message});
      if (!pointer || !Remove(doc, *pointer)) break;
    }
  }
  if (level) {
    std::vector<LevelProblem> more = CheckLevel(*level, file);
    problems.insert(problems.end(), more.begin(), more.end());
  }
  // Handed out only if there is no problem at all, as a level read after removals is not what the
  // file says.
  if (def) *def = problems.empty() ? std::move(level) : std::nullopt;
  return problems;
}

std::vector<LevelProblem> LevelChecker::CheckLevel(const LevelDef& def, const std::string& file) {
  std::vector<LevelProblem> problems;
  const auto add = [&](const std::string& pointer, const std::string& what) {
    problems.push_back({pointer, Problem(file, pointer, what)});
  };

  // Prices the player pays.
  for (size_t n = 0; n < def.nodes.size(); ++n)
    if (def.nodes[n].nodeBase <= 0)
      add(fmt::format("/nodes/{}/nodeBase", n),
          fmt::format("expected a price of at least 1, got {}: the node's staff and coin upgrades would cost nothing",
                      def.nodes[n].nodeBase));
  const std::pair<const char*, int32_t> rows[] = {{"moveSpeed", def.upgradeRows.moveSpeed},
                                                  {"collectSpeed", def.upgradeRows.collectSpeed},
                                                  {"carry", def.upgradeRows.carry}};
  for (const auto& [key, price] : rows)
    if (price <= 0)
      add(fmt::format("/upgradeRows/{}", key),
          fmt::format("expected a price of at least 1, got {}: the upgrade would cost nothing", price));

  // Generators on the ground.
  const glm::vec2 half = def.ground.size * 0.5f;
  const auto onGround = [&](glm::vec3 p) {
    return std::abs(p.x - def.ground.centre.x) <= half.x && std::abs(p.z - def.ground.centre.y) <= half.y;
  };
  for (size_t n = 0; n < def.nodes.size(); ++n)
    for (size_t a = 0; a < def.nodes[n].areas.size(); ++a) {
      const AreaDef& area = def.nodes[n].areas[a];
      const Frame gen = Frame{area.position, area.yaw}.Then(area.generator.position, area.generator.yaw);
      const std::string path = fmt::format("/nodes/{}/areas/{}/generator", n, a);
      // The tolerance absorbs rounding in the sums. The height is the area's plus the generator's:
      // 1 and -1 come to 0.
      if (std::abs(gen.position.y) > 1e-3f)
        add(path + "/position", fmt::format("the pile stands {:g} {} the ground (its height must come to 0)",
                                            std::abs(gen.position.y), gen.position.y > 0 ? "above" : "below"));
      // The pick-up zone is tested only when the pile is on the ground, so one misplaced generator
      // does not give both messages.
      if (!onGround(gen.position))
        add(path + "/position", fmt::format("the pile at ({:g}, {:g}) is off the {:g} x {:g} ground", gen.position.x,
                                            gen.position.z, def.ground.size.x, def.ground.size.y));
      else if (!onGround(gen.Apply(area.generator.zoneOffset)))
        add(path + "/zoneOffset", fmt::format("the pick-up zone is off the {:g} x {:g} ground", def.ground.size.x,
                                              def.ground.size.y));
    }

  const std::vector<Zone> zones = Zones(def);
  // Overlapping zones.
  for (size_t i = 0; i < zones.size(); ++i)
    for (size_t j = i + 1; j < zones.size(); ++j)
      if (!MayOverlap(zones[i], zones[j]) && zones[i].place.Overlaps(zones[j].place))
        add(zones[j].pointer, fmt::format("{} overlaps {} ({})", zones[j].what, zones[i].what, zones[i].pointer));

  // Zones out of the player's reach, node by node.
  std::vector<bool> reported(zones.size(), false);
  // Stage n is the level with nodes 0 to n open. A ground with too many cells gets no stages, so
  // reach goes unchecked there.
  const int stages = WalkGrid::Fits(def) ? static_cast<int>(def.nodes.size()) : 0;
  for (int stage = 0; stage < stages; ++stage) {
    WalkGrid grid(def, stage);
    // Without a free start cell there is nothing to measure from, so this stage and the later ones
    // are skipped.
    if (!grid.Flood(def.player.position)) {
      add("/player/position", stage == 0 ? "the player starts inside a solid model or off the ground"
                                         : fmt::format("once node {} opens, the player's start is inside a solid model",
                                                       stage));
      break;
    }
    for (size_t z = 0; z < zones.size(); ++z) {
      // A zone is reported at most once, at the first stage that fails. With three nodes, node 1's
      // pay zone is tested at stage 1 alone, its pick-up zone at stages 1 and 2.
      if (reported[z] || zones[z].stage > stage) continue;
      // Area zones and next-node zones are needed while their node is the open one; pick-up zones,
      // starter spots and the upgrade zone from then on.
      const bool needed = zones[z].kind == Zone::Kind::Pickup || zones[z].kind == Zone::Kind::Starter ||
                          zones[z].kind == Zone::Kind::Upgrade || zones[z].stage == stage;
      if (!needed || grid.Reaches(zones[z].place)) continue;
      reported[z] = true;
      add(zones[z].pointer, fmt::format("{} cannot be reached on foot from the player's start{}", zones[z].what,
                                        stage > 0 ? fmt::format(" once node {} opens", stage) : std::string()));
    }
  }
  return problems;
}
