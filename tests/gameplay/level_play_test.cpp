// The shipped levels played from a fresh data directory through the real pointer path: a
// scripted player presses and drags the joystick to walk, fetches money from the richest place
// it can see, pays the cheapest open zone, and presses the next-level button at the end. It
// reports the game time each level took, which is how the levels' prices are tuned.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <limits>

#include "engine/button.h"
#include "engine/collider.h"
#include "engine/rect_transform.h"
#include "gameplay/build_list.h"
#include "gameplay/buy_area_controller.h"
#include "gameplay/buy_node_controller.h"
#include "gameplay/first_money_pos.h"
#include "gameplay/level_manager.h"
#include "gameplay/money_area_controller.h"
#include "gameplay/money_creater.h"
#include "gameplay/node_controller.h"
#include "gameplay/player_controller.h"
#include "gameplay/ui_manager.h"
#include "gameplay_fixture.h"
#include "save/save_manager.h"

namespace {

// A place to walk to: the centre of a trigger volume on the ground.
glm::vec2 PlaceOf(eng::Component& zone) {
  // The first trigger's bounds are used because the zone's own transform need not sit in the
  // middle of its volume. World x and z become x and y of the result; a zone without a trigger
  // falls back to its transform.
  for (eng::Collider* c : zone.gameObject().GetComponents<eng::Collider>())
    if (c->isTrigger()) {
      const eng::Aabb b = c->bounds();
      return {(b.min.x + b.max.x) * 0.5f, (b.min.z + b.max.z) * 0.5f};
    }
  const glm::vec3 p = zone.transform().position();
  return {p.x, p.z};
}

// A path on a grid of half-unit cells over the level, round every solid collider (widened by the
// player's radius and a little more); breadth-first, eight ways. The scripted player follows it.
class ScriptedWalkPlanner {
 public:
  void Plan(eng::Engine& engine, glm::vec2 from, glm::vec2 to) {
    std::vector<eng::Aabb> solids;
    glm::vec2 lo(from), hi(from);
    lo = glm::min(lo, to), hi = glm::max(hi, to);
    for (eng::GameObject* go : engine.allObjects()) {
      if (!go->activeInHierarchy() || go->CompareTag("Player") || go->CompareTag("Staff")) continue;
      for (const auto& c : go->components())
        if (auto* col = dynamic_cast<eng::Collider*>(c.get()); col && col->enabled() && !col->isTrigger()) {
          const eng::Aabb b = col->bounds();
          if (b.max.y < 0.05f) continue;
          solids.push_back(b);
          lo = glm::min(lo, glm::vec2(b.min.x, b.min.z));
          hi = glm::max(hi, glm::vec2(b.max.x, b.max.z));
        }
    }
    origin_ = lo - glm::vec2(1.0f);
    w_ = static_cast<int>((hi.x - origin_.x) / kCell) + 2;
    h_ = static_cast<int>((hi.y - origin_.y) / kCell) + 2;
    blocked_.assign(static_cast<size_t>(w_ * h_), false);
    for (const eng::Aabb& b : solids) {
      const glm::ivec2 a = Cell({b.min.x - kClearance, b.min.z - kClearance});
      const glm::ivec2 c = Cell({b.max.x + kClearance, b.max.z + kClearance});
      for (int y = std::max(a.y, 0); y <= std::min(c.y, h_ - 1); ++y)
        for (int x = std::max(a.x, 0); x <= std::min(c.x, w_ - 1); ++x) blocked_[static_cast<size_t>(y * w_ + x)] = true;
    }
    path_.clear();
    const glm::ivec2 start = Cell(from), goal = Cell(to);
    std::vector<int> came(static_cast<size_t>(w_ * h_), -1);
    std::vector<int> queue{Index(start)};
    came[static_cast<size_t>(Index(start))] = Index(start);
    for (size_t q = 0; q < queue.size(); ++q) {
      const int i = queue[q];
      if (i == Index(goal)) break;
      for (const glm::ivec2 d : {glm::ivec2(1, 0), glm::ivec2(-1, 0), glm::ivec2(0, 1), glm::ivec2(0, -1),
                                 glm::ivec2(1, 1), glm::ivec2(-1, 1), glm::ivec2(1, -1), glm::ivec2(-1, -1)}) {
        const glm::ivec2 n = glm::ivec2(i % w_, i / w_) + d;
        if (n.x < 0 || n.y < 0 || n.x >= w_ || n.y >= h_) continue;
        const int j = Index(n);
        // The goal's cell is walked onto even when it touches a wall (a pay zone by a building).
        if (came[static_cast<size_t>(j)] >= 0 || (blocked_[static_cast<size_t>(j)] && j != Index(goal))) continue;
        // No cutting a blocked corner diagonally.
        if (d.x != 0 && d.y != 0 &&
            (blocked_[static_cast<size_t>(Index({n.x, n.y - d.y}))] || blocked_[static_cast<size_t>(Index({n.x - d.x, n.y}))]))
          continue;
        came[static_cast<size_t>(j)] = i;
        queue.push_back(j);
      }
    }
    if (came[static_cast<size_t>(Index(goal))] < 0) return;  // no way: straight at it
    for (int i = Index(goal); i != Index(start); i = came[static_cast<size_t>(i)]) path_.push_back(Centre(i));
    std::reverse(path_.begin(), path_.end());
  }

  // Where to walk now: the first point of the path more than a cell away, or the goal.
  glm::vec2 Next(glm::vec2 from, glm::vec2 goal) {
    while (!path_.empty() && glm::length(path_.front() - from) < 1.2f * kCell) path_.erase(path_.begin());
    return path_.empty() ? goal : path_.front();
  }

 private:
  static constexpr float kCell = 0.5f;
  static constexpr float kClearance = 0.55f;
  glm::ivec2 Cell(glm::vec2 p) const {
    return {std::clamp(static_cast<int>((p.x - origin_.x) / kCell), 0, std::max(w_ - 1, 0)),
            std::clamp(static_cast<int>((p.y - origin_.y) / kCell), 0, std::max(h_ - 1, 0))};
  }
  int Index(glm::ivec2 c) const { return c.y * w_ + c.x; }
  glm::vec2 Centre(int i) const { return origin_ + (glm::vec2(i % w_, i / w_) + 0.5f) * kCell; }

  glm::vec2 origin_{0.0f};
  int w_ = 0, h_ = 0;
  std::vector<bool> blocked_;
  std::vector<glm::vec2> path_;
};

class ScriptedPlayer {
 public:
  struct Purchase {
    std::string name;
    float time;
  };

  explicit ScriptedPlayer(eng::Engine& engine) : engine_(engine) {}

  // Reads the scene's zones again (after a scene load).
  void Gather() {
    sources_.clear();
    spots_.clear();
    areaZones_.clear();
    nodeZones_.clear();
    // One pass per scene is enough: whether a zone is active is not stored here but asked again by
    // Items and Remaining at each choice.
    for (eng::GameObject* go : engine_.allObjects())
      for (const auto& c : go->components()) {
        if (auto* g = dynamic_cast<MoneyAreaController*>(c.get())) sources_.emplace_back(g);
        if (auto* s = dynamic_cast<FirstMoneyPos*>(c.get())) spots_.emplace_back(s);
        if (auto* z = dynamic_cast<BuyAreaController*>(c.get())) areaZones_.emplace_back(z);
        if (auto* z = dynamic_cast<BuyNodeController*>(c.get())) nodeZones_.emplace_back(z);
      }
    mode_ = Mode::Collect;
    target_ = nullptr;
    bought_.clear();
  }

  // Feeds the pointer sample for the next frame. Returns false once it pressed the
  // next-level button.
  bool Think() {
    PlayerController* player = PlayerController::Instance();
    Record();
    if (UIManager* ui = UIManager::Instance(); ui && ui->nextLevelUI && ui->nextLevelUI->activeSelf()) {
      const glm::vec2 p = ui->nextLevelButton->GetComponent<eng::RectTransform>()->screenRect().center();
      if (held_) Release(p);
      eng::Input::QueueScript({true, p});
      eng::Input::QueueScript({false, p});
      return false;
    }
    const glm::vec3 pos3 = player->transform().position();
    const glm::vec2 pos{pos3.x, pos3.z};
    const int carried = player->GetMoney();

    if (mode_ == Mode::Collect && carried >= player->moneyMax) Switch(Mode::Pay);
    if (mode_ == Mode::Pay && carried == 0) Switch(Mode::Collect);

    if (mode_ == Mode::Collect) {
      if (target_ == nullptr || Items(target_) == 0) {
        eng::Component* richest = Richest(pos);
        const int cheapest = CheapestRemaining(pos);
        if (carried > 0 && (richest == nullptr || carried >= std::min(player->moneyMax / 2, cheapest))) {
          Switch(Mode::Pay);
        } else {
          target_ = richest;
        }
      }
    }
    if (mode_ == Mode::Pay) {
      if (target_ == nullptr || Remaining(target_) <= 0) target_ = Cheapest(pos);
      if (target_ == nullptr) Switch(Mode::Collect);
    }
    if (target_ == nullptr) {
      Stand(pos);
      return true;
    }
    const glm::vec2 goal = PlaceOf(*target_);
    if (glm::length(goal - pos) < 0.5f) {
      Stand(pos);
    } else {
      // Along a path round the buildings, fences and canals that stand in the way, planned
      // again for each goal and every second (areas bought and nodes opened add buildings).
      if (target_ != planned_ || engine_.time() - plannedAt_ > 1.0f) {
        planner_.Plan(engine_, pos, goal);
        planned_ = target_;
        plannedAt_ = engine_.time();
      }
      const glm::vec2 next = planner_.Next(pos, goal);
      Steer(glm::normalize(next - pos));
    }
    return true;
  }

  const std::vector<Purchase>& bought() const { return bought_; }

 private:
  enum class Mode { Collect, Pay };

  static constexpr glm::vec2 kAnchor{270.0f, 300.0f};

  void Switch(Mode m) {
    mode_ = m;
    target_ = nullptr;
  }
  // The first sample only presses at the anchor, so the direction takes effect from the next
  // frame. Later samples hold the pointer 60 pixels from the anchor: a goal straight along +x puts
  // it at (330, 300).
  void Steer(glm::vec2 dir) {
    if (!held_) {
      eng::Input::QueueScript({true, kAnchor});
      held_ = true;
      return;
    }
    eng::Input::QueueScript({true, kAnchor + dir * 60.0f});
  }
  // A sample is queued even when the pointer is already up, so each frame without the button press
  // gets exactly one.
  void Stand(glm::vec2) {
    if (held_) Release(kAnchor);
    else eng::Input::QueueScript({false, kAnchor});
  }
  void Release(glm::vec2 p) {
    eng::Input::QueueScript({false, p});
    held_ = false;
  }

  // Money ready to fetch: the stack's size for a generator's area, 1 or 0 for a single spot.
  // Inactive places count as 0, which makes Richest pass over them.
  int Items(eng::Component* c) const {
    if (auto* g = dynamic_cast<MoneyAreaController*>(c))
      return g->isActiveAndEnabled() && g->moneyCreater ? static_cast<int>(g->moneyCreater->moneyStack.size()) : 0;
    if (auto* s = dynamic_cast<FirstMoneyPos*>(c)) return s->isActiveAndEnabled() && !s->empty ? 1 : 0;
    return 0;
  }
  int Remaining(eng::Component* c) const {
    if (auto* z = dynamic_cast<BuyAreaController*>(c)) return z->isActiveAndEnabled() ? z->cost - z->spend : 0;
    if (auto* z = dynamic_cast<BuyNodeController*>(c)) {
      // The amount paid lives in the node, not the zone, so all zones of a node report the same
      // rest: at a cost of 3 with 2 paid, each gives 1.
      NodeController* n = z->nodeController.get();
      return z->isActiveAndEnabled() && n ? n->nextNodeCost - n->spend : 0;
    }
    return 0;
  }
  // Returns the component with the highest score, or null if none qualifies; a score of minus
  // infinity rules a component out.
  template <class F>
  eng::Component* Best(glm::vec2 pos, F&& score) const {
    eng::Component* best = nullptr;
    double bestScore = -std::numeric_limits<double>::infinity();
    auto consider = [&](eng::Component* c) {
      const double s = score(c);
      if (s == -std::numeric_limits<double>::infinity()) return;
      // Ties go to the nearer one.
      const double d = glm::length(PlaceOf(*c) - pos);
      // Scores are whole numbers, so the small distance term decides only between equals on maps
      // of ordinary size: two stacks of 5 at 4 and 9 units score 4.996 and 4.991.
      if (s - 1e-3 * d > bestScore) {
        bestScore = s - 1e-3 * d;
        best = c;
      }
    };
    for (auto& r : sources_) if (r) consider(r.get());
    for (auto& r : spots_) if (r) consider(r.get());
    for (auto& r : areaZones_) if (r) consider(r.get());
    for (auto& r : nodeZones_) if (r) consider(r.get());
    return best;
  }
  eng::Component* Richest(glm::vec2 pos) const {
    return Best(pos, [&](eng::Component* c) {
      const int n = Items(c);
      return n > 0 ? static_cast<double>(n) : -std::numeric_limits<double>::infinity();
    });
  }
  eng::Component* Cheapest(glm::vec2 pos) const {
    // The price is negated because Best looks for the maximum: 2 left to pay scores -2 and beats
    // -3.
    return Best(pos, [&](eng::Component* c) {
      const int n = Remaining(c);
      return n > 0 ? -static_cast<double>(n) : -std::numeric_limits<double>::infinity();
    });
  }
  int CheapestRemaining(glm::vec2 pos) const {
    eng::Component* c = Cheapest(pos);
    // The int maximum for "no open zone" makes the std::min in Think fall back to half the carry
    // limit.
    return c ? Remaining(c) : std::numeric_limits<int>::max();
  }
  // Purchases are found by polling, so a time is that of the first Think that sees the price met.
  void Record() {
    for (auto& r : areaZones_)
      if (BuyAreaController* z = r.get(); z && z->spend >= z->cost && !Seen(z)) {
        seen_.push_back(z);
        bought_.push_back({z->transform().parent()->gameObject().name(), engine_.time()});
      }
    // Nodes are marked by their controller rather than by zone; otherwise a node with two zones
    // would be listed twice.
    for (auto& r : nodeZones_)
      if (BuyNodeController* z = r.get(); z && z->nodeController && z->nodeController->spend >= z->nodeController->nextNodeCost &&
                                          !Seen(z->nodeController.get())) {
        seen_.push_back(z->nodeController.get());
        bought_.push_back({z->nodeController->gameObject().name(), engine_.time()});
      }
  }
  bool Seen(const void* p) const { return std::find(seen_.begin(), seen_.end(), p) != seen_.end(); }

  eng::Engine& engine_;
  std::vector<eng::Ref<MoneyAreaController>> sources_;
  std::vector<eng::Ref<FirstMoneyPos>> spots_;
  std::vector<eng::Ref<BuyAreaController>> areaZones_;
  std::vector<eng::Ref<BuyNodeController>> nodeZones_;
  std::vector<const void*> seen_;
  std::vector<Purchase> bought_;
  Mode mode_ = Mode::Collect;
  eng::Component* target_ = nullptr;
  ScriptedWalkPlanner planner_;
  const eng::Component* planned_ = nullptr;
  float plannedAt_ = 0.0f;
  bool held_ = false;
};

class LevelPlayTest : public gptest::GameplayTest {
 protected:
  // Plays the current level until its next-level button is pressed; the game time it took, or
  // a negative value after `limitSeconds`.
  float PlayLevel(float limitSeconds) {
    ScriptedPlayer bot(*engine);
    bot.Gather();
    const float start = engine->time();
    const std::string scene = engine->activeScene().name();
    glm::vec3 last = PlayerController::Instance()->transform().position();
    float stillSince = engine->time();
    while (engine->time() - start < limitSeconds) {
      const bool playing = bot.Think();
      Step();
      if (!playing) {
        Step();  // the release frame clicks
        if (engine->activeScene().name() == scene) continue;
        std::printf("%s: %.0f s of game time\n", scene.c_str(), engine->time() - start);
        for (const auto& p : bot.bought()) std::printf("  %7.1f s  %s\n", p.time - start, p.name.c_str());
        return engine->time() - start;
      }
      // Standing still for long is fine (waiting for money); being pushed back by a wall is not.
      const glm::vec3 now = PlayerController::Instance()->transform().position();
      if (glm::length(now - last) > 0.01f || !eng::Input::GetPointer()) stillSince = engine->time();
      EXPECT_LT(engine->time() - stillSince, 3.0f) << "stuck at " << now.x << ", " << now.z;
      if (engine->time() - stillSince >= 3.0f) return -1.0f;
      last = now;
    }
    std::printf("%s: not done after %.0f s, at %.1f, %.1f carrying %d\n", scene.c_str(), limitSeconds, last.x, last.z,
                PlayerController::Instance()->GetMoney());
    for (const auto& p : bot.bought()) std::printf("  %7.1f s  %s\n", p.time - start, p.name.c_str());
    return -1.0f;
  }
};

TEST_F(LevelPlayTest, BothLevelsArePlayedToTheEndFromAFreshDataDirectory) {
  std::string error;
  auto list = MakeGameBuildList(&error);
  ASSERT_TRUE(list) << error;
  engine->SetBuildList(std::move(*list));
  engine->LoadNow(0);
  Step();
  ASSERT_EQ(engine->activeScene().name(), "World 0");
  Step();

  // The levels' pacing bands are for the app's bot, which buys upgrades and hires helpers; this
  // player buys neither and takes longer, but never less than a band's lower end.
  const float world0 = PlayLevel(30 * 60.0f);
  ASSERT_GT(world0, 0.0f);
  EXPECT_GE(world0, 8 * 60.0f);
  ASSERT_EQ(engine->activeScene().name(), "World 1");
  Step();
  // The next level starts from a new record of its own shape.
  EXPECT_EQ(SaveManager::Instance()->data.level, 1);
  ASSERT_TRUE(SaveManager::Instance()->data.nodes.has_value());
  EXPECT_EQ(SaveManager::Instance()->data.nodes->size(), 4u);
  EXPECT_EQ(SaveManager::Instance()->data.nodes->at(0).areaUnlock, std::vector<bool>(2, false));

  const float world1 = PlayLevel(60 * 60.0f);
  ASSERT_GT(world1, 0.0f);
  EXPECT_GE(world1, 15 * 60.0f);
  // Levels run 0, 1, 0, ...
  EXPECT_EQ(engine->activeScene().name(), "World 0");
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
