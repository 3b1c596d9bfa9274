/*
 * Gathers the components of the loaded scene into lists and answers questions about them: where
 * money lies, what is for sale, what is bought and how far the level has got. A scene load only
 * raises a flag; the next Sync() walks the engine's objects once, and the queries then read
 * current values through the stored references. generatorAreas_ runs parallel to generators_, and
 * zoneAreas_ to payZones_, so one index serves both lists of a pair. After a load, Sync() has to
 * run before the queries can describe the new scene.
 */
#include "bot/bot_world.h"

#include <algorithm>
#include <cstring>

#include "engine/button.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/rect_transform.h"
#include "gameplay/area_controller.h"
#include "gameplay/buy_area_controller.h"
#include "gameplay/buy_node_controller.h"
#include "gameplay/first_money_pos.h"
#include "gameplay/level_manager.h"
#include "gameplay/money_area_controller.h"
#include "gameplay/money_creater.h"
#include "gameplay/node_controller.h"
#include "gameplay/player_controller.h"
#include "gameplay/ui_manager.h"
#include "gameplay/upgrade_area_controller.h"
#include "save/save_manager.h"

namespace bot {

namespace {

// FNV-1a over plain values.
struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 1099511628211ull;
    }
  }
  // Hashes the value's bytes as they lie in memory, so it suits only types without padding or
  // pointers.
  template <class T>
  void Add(const T& v) {
    Bytes(&v, sizeof v);
  }
  // Overload resolution prefers this to the template for a string; the template would hash the
  // string object itself, internal pointer included, instead of its text.
  void Add(const std::string& s) { Bytes(s.data(), s.size()); }
};

bool Live(const eng::Component* c) { return c && c->isActiveAndEnabled(); }

}  // namespace

bool Place::Contains(glm::vec3 p, float margin) const {
  const float mx = std::min(margin, halfExtents.x * 0.9f);
  const float mz = std::min(margin, halfExtents.y * 0.9f);
  const glm::vec2 d(p.x - center.x, p.z - center.z);
  return std::abs(glm::dot(d, axisX)) <= halfExtents.x - mx && std::abs(glm::dot(d, axisZ)) <= halfExtents.y - mz;
}

BotWorld::BotWorld(eng::Engine& engine) : engine_(engine) {
  // The handler captures this, so its token is kept for the destructor to unregister. It gathers
  // nothing itself; that waits for Sync().
  loadedToken_ = engine_.AddSceneLoaded([this](eng::Scene&, eng::LoadSceneMode) {
    dirty_ = true;
    loadedAt_ = engine_.time();
  });
}

BotWorld::~BotWorld() {
  // engine_ is a reference, so it may be used only while an engine still exists.
  if (eng::Engine::Exists()) engine_.RemoveSceneLoaded(loadedToken_);
}

void BotWorld::Sync() {
  // The save manager may come to life after the scene was gathered (its first user creates it);
  // only a level of nodes needs it.
  if (!dirty_ && !save_ && !nodes_.empty() && engine_.frameCount() >= saveLookupAt_) {
    save_ = engine_.FindObjectOfType<SaveManager>();
    // The search is spaced out while it finds nothing: a miss at frame 100 allows the next try at
    // frame 160.
    saveLookupAt_ = engine_.frameCount() + 60;
  }
  if (!dirty_) return;
  dirty_ = false;
  // Counts gathers, not loads: two loads between two calls of Sync() raise it by one.
  // LevelRecorder compares it to notice a new scene.
  ++sceneSerial_;
  sceneName_ = engine_.activeScene().name();
  Gather();
}

void BotWorld::Gather() {
  // The cache is keyed by component address, and a new scene may reuse an address, so old
  // measurements must go.
  places_.clear();
  generators_.clear();
  generatorAreas_.clear();
  spots_.clear();
  payZones_.clear();
  nodeZones_.clear();
  zoneAreas_.clear();
  nodes_.clear();
  player_ = nullptr;
  levelManager_ = nullptr;
  ui_ = nullptr;
  save_ = nullptr;
  upgradeZone_ = nullptr;
  std::vector<AreaController*> areas;
  for (eng::GameObject* go : engine_.allObjects()) {
    // Objects marked for destruction are still listed by the engine but should not enter the new
    // lists.
    if (go->pendingDestroy()) continue;
    for (const auto& c : go->components()) {
      eng::Component* raw = c.get();
      // A component is filed under the first type it matches, so a type derived from another in
      // this chain would have to be tested before its base. For the single references the last one
      // found stays.
      if (auto* g = dynamic_cast<MoneyAreaController*>(raw))
        generators_.emplace_back(g);
      else if (auto* s = dynamic_cast<FirstMoneyPos*>(raw))
        spots_.emplace_back(s);
      else if (auto* z = dynamic_cast<BuyAreaController*>(raw))
        payZones_.emplace_back(z);
      else if (auto* n = dynamic_cast<BuyNodeController*>(raw))
        nodeZones_.emplace_back(n);
      else if (auto* a = dynamic_cast<AreaController*>(raw))
        areas.push_back(a);
      else if (auto* p = dynamic_cast<PlayerController*>(raw))
        player_ = p;
      else if (auto* l = dynamic_cast<LevelManager*>(raw))
        levelManager_ = l;
      else if (auto* u = dynamic_cast<UIManager*>(raw))
        ui_ = u;
      else if (auto* m = dynamic_cast<SaveManager*>(raw))
        save_ = m;
      else if (auto* uz = dynamic_cast<UpgradeAreaController*>(raw))
        upgradeZone_ = uz;
    }
  }
  // Without a level manager nodes_ stays empty, which LevelComplete() takes as a level of loose
  // zones.
  if (LevelManager* level = levelManager_.get()) nodes_ = level->nodeControllers;
  // A level's first frame may be what creates the save manager: look again right after it.
  saveLookupAt_ = engine_.frameCount() + 1;
  for (const auto& zone : generators_) {
    AreaController* owner = nullptr;
    for (AreaController* a : areas)
      if (a->moneyArea.get() == zone.get()) owner = a;
    // Pushed even when no area owns the generator, because a skipped entry would shift the later
    // indexes.
    generatorAreas_.emplace_back(owner);
  }
  for (const auto& zone : payZones_) {
    AreaController* owner = nullptr;
    for (AreaController* a : areas)
      if (a->buyArea.get() == zone.get()) owner = a;
    // A null owner marks a loose pay zone, which Purchasables(), BoughtFlags(), RemainingPrice()
    // and LevelComplete() handle apart from the nodes.
    zoneAreas_.emplace_back(owner);
  }
}

const Place& BotWorld::PlaceOf(const eng::Component& zone) const {
  // Zones do not move: each is measured once per scene.
  auto [it, added] = places_.try_emplace(&zone);
  // try_emplace looks up and inserts in one step; added is true only for a zone not yet in the
  // cache.
  if (added) it->second = Measure(zone);
  return it->second;
}

Place BotWorld::Measure(const eng::Component& zone) {
  Place place;
  // The zone's own trigger volume: the first trigger collider on its object.
  for (eng::Collider* c : zone.gameObject().GetComponents<eng::Collider>()) {
    if (!c->isTrigger()) continue;
    const eng::WorldShape& shape = c->worldShape();
    place.center = shape.center;
    place.center.y = 0.0f;
    const glm::vec2 ax(shape.axes[0].x, shape.axes[0].z);
    const glm::vec2 az(shape.axes[2].x, shape.axes[2].z);
    // A box side that points nearly straight up has almost no length on the ground, and
    // normalizing it could divide by zero. Such boxes take the branch for round shapes.
    if (shape.kind == eng::ColliderShape::Box && glm::length(ax) > 0.5f && glm::length(az) > 0.5f) {
      place.axisX = glm::normalize(ax);
      place.axisZ = glm::normalize(az);
      place.halfExtents = glm::vec2(shape.half.x, shape.half.z);
    } else {
      // Round shapes: the square inside the circle.
      const eng::Aabb& b = shape.bounds;
      // The factor 0.5 turns the full width into a radius, and 0.7071 is the cosine of 45 degrees.
      // A circle 4 wide gives half extents of about 1.41, whose corners lie on the circle at
      // distance 2.
      place.halfExtents = glm::vec2(b.max.x - b.min.x, b.max.z - b.min.z) * (0.5f * 0.7071f);
    }
    return place;
  }
  // With no trigger collider, the place is a square of side 1 around the object.
  place.center = zone.transform().position();
  place.center.y = 0.0f;
  place.halfExtents = glm::vec2(0.5f);
  return place;
}

// An inactive player counts as none, so the getters below fall back to zero or false.
PlayerController* BotWorld::player() const {
  PlayerController* p = player_.get();
  return Live(p) ? p : nullptr;
}

// The origin stands for "no player" here and cannot be told from a real position there; player()
// can.
glm::vec3 BotWorld::playerPosition() const {
  PlayerController* p = player();
  return p ? p->transform().position() : glm::vec3(0.0f);
}

int BotWorld::carried() const {
  PlayerController* p = player();
  return p ? p->GetMoney() : 0;
}

int BotWorld::carryLimit() const {
  PlayerController* p = player();
  return p ? p->moneyMax : 0;
}

bool BotWorld::canMove() const {
  PlayerController* p = player();
  return p && p->canMove;
}

// Without a level manager this returns a usable nonzero speed, as BestSource() divides by it.
float BotWorld::moveSpeed() const {
  LevelManager* l = levelManager_.get();
  return l ? l->moveSpeed : 5.0f;
}

float BotWorld::carrySpeed() const {
  LevelManager* l = levelManager_.get();
  return l ? l->carrySpeed : 0.15f;
}

// Generators with an empty pile are listed too, with items at 0, because CarryBehaviour may choose
// one to wait at. Inactive zones and creaters of other item types are left out.
void BotWorld::Sources(std::vector<Source>& out) const {
  out.clear();
  for (size_t i = 0; i < generators_.size(); ++i) {
    MoneyAreaController* zone = generators_[i].get();
    if (!Live(zone)) continue;
    MoneyCreater* creater = zone->moneyCreater.get();
    if (creater == nullptr || creater->GetItemType() != ItemType::Money) continue;
    Source s;
    s.kind = Source::Kind::Generator;
    s.key = zone;
    AreaController* area = generatorAreas_[i].get();
    // Points at the object's own name, preferably that of the owning area, so the entry should not
    // be kept longer than the object.
    s.name = &(area ? area->gameObject() : zone->gameObject()).name();
    s.place = PlaceOf(*zone);
    s.items = static_cast<int>(creater->moneyStack.size());
    s.creatSpeed = creater->creatSpeed;
    out.push_back(std::move(s));
  }
  for (const auto& ref : spots_) {
    FirstMoneyPos* spot = ref.get();
    // A spot holds a single item, so it is a source only until that item is taken.
    if (!Live(spot) || spot->empty || !spot->money) continue;
    Source s;
    s.kind = Source::Kind::StarterSpot;
    s.key = spot;
    s.name = &spot->gameObject().name();
    s.place = PlaceOf(*spot);
    s.items = 1;
    out.push_back(std::move(s));
  }
}

void BotWorld::OpenPayZones(std::vector<PayZone>& out) const {
  out.clear();
  for (size_t i = 0; i < payZones_.size(); ++i) {
    BuyAreaController* zone = payZones_[i].get();
    // This also drops a zone of price 0, since a spend of 0 already reaches it.
    if (!Live(zone) || zone->spend >= zone->cost) continue;
    PayZone z;
    z.kind = PayZone::Kind::Area;
    z.key = zone;
    z.name = &zone->gameObject().name();
    z.place = PlaceOf(*zone);
    z.cost = zone->cost;
    z.spend = zone->spend;
    // A loose zone keeps the default node and area, and ZoneLabel() tells the cases apart by the
    // sign of node.
    if (AreaController* area = zoneAreas_[i].get()) {
      z.name = &area->gameObject().name();
      z.area = area->areaID;
      if (NodeController* node = area->nodeController.get()) z.node = node->nodeID;
    }
    out.push_back(std::move(z));
  }
  for (const auto& ref : nodeZones_) {
    BuyNodeController* zone = ref.get();
    if (!Live(zone)) continue;
    NodeController* node = zone->nodeController.get();
    // Price and payments of a node purchase are kept on the node controller, not on the zone the
    // player stands in.
    if (node == nullptr || node->spend >= node->nextNodeCost) continue;
    PayZone z;
    z.kind = PayZone::Kind::Node;
    z.key = zone;
    z.name = &node->gameObject().name();
    z.place = PlaceOf(*zone);
    z.node = node->nodeID;
    z.cost = node->nextNodeCost;
    z.spend = node->spend;
    out.push_back(std::move(z));
  }
}

// Returns the button only while both it and its screen are active in the hierarchy. Whether it can
// be pressed is left to the caller; NextLevelBehaviour asks IsInteractable().
eng::Button* BotWorld::NextLevelButton() const {
  UIManager* ui = ui_.get();
  if (ui == nullptr) return nullptr;
  eng::GameObject* screen = ui->nextLevelUI.get();
  if (screen == nullptr || !screen->activeInHierarchy()) return nullptr;
  eng::Button* button = ui->nextLevelButton.get();
  return button && button->gameObject().activeInHierarchy() ? button : nullptr;
}

// Goes by the save alone: with no save manager, no node list or an id out of range, the node
// counts as unfinished.
bool BotWorld::NodeFinished(int node) const {
  SaveManager* save = save_.get();
  if (save == nullptr || !save->data.nodes || node < 0 || static_cast<size_t>(node) >= save->data.nodes->size())
    return false;
  return (*save->data.nodes)[static_cast<size_t>(node)].nodeUnlock;
}

// The save decides whenever it has an entry for the node, and the zone's counters serve only when
// it has none. With 50 of 50 paid but the saved flag still false, the area is not bought yet.
bool BotWorld::AreaBought(int node, int area, const BuyAreaController* zone) const {
  SaveManager* save = save_.get();
  if (save != nullptr && save->data.nodes && node >= 0 && static_cast<size_t>(node) < save->data.nodes->size()) {
    const auto& bought = (*save->data.nodes)[static_cast<size_t>(node)].areaUnlock;
    // A node entry without a list for its areas, or with one too short, means not bought; it does
    // not fall through to the counters.
    return bought && area >= 0 && static_cast<size_t>(area) < bought->size() && (*bought)[static_cast<size_t>(area)];
  }
  return zone != nullptr && zone->cost > 0 && zone->spend >= zone->cost;
}

// Lists each node's areas, then the node itself, and the loose zones last. Two nodes of three
// areas each fill indexes 0 to 2, 3, 4 to 6 and 7, and loose zones start at 8. BoughtFlags() must
// keep the same order and the same skips, because LevelRecorder matches the two lists by index.
void BotWorld::Purchasables(std::vector<Purchasable>& out) const {
  out.clear();
  // The level's nodes and their areas, in id order.
  for (size_t i = 0; i < nodes_.size(); ++i) {
    NodeController* node = nodes_[i].get();
    if (node == nullptr) continue;
    for (size_t j = 0; j < node->areas.size(); ++j) {
      AreaController* area = node->areas[j].get();
      if (area == nullptr) continue;
      Purchasable p;
      p.kind = Purchasable::Kind::Area;
      p.key = area;
      p.node = node->nodeID;
      p.area = area->areaID;
      p.name = area->gameObject().name();
      BuyAreaController* zone = area->buyArea.get();
      p.cost = zone ? zone->cost : 0;
      p.bought = AreaBought(p.node, p.area, zone);
      out.push_back(std::move(p));
    }
    Purchasable p;
    p.kind = Purchasable::Kind::Node;
    p.key = node;
    p.node = node->nodeID;
    p.name = node->gameObject().name();
    p.cost = node->nextNodeCost;
    p.bought = NodeFinished(node->nodeID);
    out.push_back(std::move(p));
  }
  // Pay zones that sell no area of a node.
  for (size_t i = 0; i < payZones_.size(); ++i) {
    BuyAreaController* zone = payZones_[i].get();
    // Zones with an owning area are skipped, as areas are listed through their nodes.
    if (zone == nullptr || zoneAreas_[i]) continue;
    Purchasable p;
    p.kind = Purchasable::Kind::Zone;
    p.key = zone;
    p.name = zone->gameObject().name();
    p.cost = zone->cost;
    // A zone of price 0 never fires: it is never bought.
    p.bought = zone->cost > 0 && zone->spend >= zone->cost;
    out.push_back(std::move(p));
  }
}

// The walk of Purchasables() without names and prices. LevelRecorder calls it when the paid total
// changes and fetches the full list only if a flag differs.
void BotWorld::BoughtFlags(std::vector<bool>& out) const {
  out.clear();
  for (size_t i = 0; i < nodes_.size(); ++i) {
    NodeController* node = nodes_[i].get();
    if (node == nullptr) continue;
    for (size_t j = 0; j < node->areas.size(); ++j) {
      AreaController* area = node->areas[j].get();
      if (area == nullptr) continue;
      out.push_back(AreaBought(node->nodeID, area->areaID, area->buyArea.get()));
    }
    out.push_back(NodeFinished(node->nodeID));
  }
  for (size_t i = 0; i < payZones_.size(); ++i) {
    BuyAreaController* zone = payZones_[i].get();
    if (zone == nullptr || zoneAreas_[i]) continue;
    out.push_back(zone->cost > 0 && zone->spend >= zone->cost);
  }
}

// Inactive zones count as well, so the total does not fall when a paid zone is switched off.
// Payments for nodes are read from the nodes, so nodeZones_ needs no loop.
int64_t BotWorld::PaidTotal() const {
  int64_t total = 0;
  for (const auto& ref : payZones_)
    if (BuyAreaController* z = ref.get()) total += z->spend;
  for (const auto& ref : nodes_)
    if (NodeController* n = ref.get()) total += n->spend;
  return total;
}

// Averages the fill of the live generators, each capped at 1: piles of 5 and 12 with a max of 10
// give 0.5 and 1, so 0.75. A max of 0 or less is skipped, as it would be the divisor.
float BotWorld::PileFill() const {
  float sum = 0.0f;
  int count = 0;
  for (const auto& ref : generators_) {
    MoneyAreaController* zone = ref.get();
    if (!Live(zone)) continue;
    MoneyCreater* creater = zone->moneyCreater.get();
    if (creater == nullptr || creater->max <= 0) continue;
    sum += std::min(1.0f, static_cast<float>(creater->moneyStack.size()) / static_cast<float>(creater->max));
    ++count;
  }
  return count > 0 ? sum / static_cast<float>(count) : 0.0f;
}

// Adds up what is still to pay. An area with 30 of 100 paid and a node with 0 of 200 give 70 + 200
// = 270. Each difference is clamped at 0, so an overpaid zone cannot hide the debt of another.
int64_t BotWorld::RemainingPrice() const {
  int64_t total = 0;
  for (const auto& ref : nodes_) {
    NodeController* node = ref.get();
    if (node == nullptr) continue;
    for (const auto& a : node->areas) {
      AreaController* area = a.get();
      BuyAreaController* zone = area ? area->buyArea.get() : nullptr;
      // A purchase the save marks as bought adds nothing, whatever its counters say.
      if (zone == nullptr || AreaBought(node->nodeID, area->areaID, zone)) continue;
      total += std::max(0, zone->cost - zone->spend);
    }
    if (!NodeFinished(node->nodeID)) total += std::max(0, node->nextNodeCost - node->spend);
  }
  for (size_t i = 0; i < payZones_.size(); ++i) {
    BuyAreaController* zone = payZones_[i].get();
    if (zone == nullptr || zoneAreas_[i]) continue;
    total += std::max(0, zone->cost - zone->spend);
  }
  return total;
}

bool BotWorld::LevelComplete() const {
  if (NextLevelButton() != nullptr) return true;
  // A level of nodes ends with its next-level screen; one of loose zones when all are paid.
  if (!nodes_.empty()) return false;
  // Keeps a scene without loose zones from counting as complete just because the loop found
  // nothing unpaid.
  bool any = false;
  for (size_t i = 0; i < payZones_.size(); ++i) {
    BuyAreaController* zone = payZones_[i].get();
    if (zone == nullptr || zoneAreas_[i]) continue;
    any = true;
    if (zone->cost <= 0 || zone->spend < zone->cost) return false;
  }
  return any;
}

// Covers position and countdowns too, so walking or waiting changes it, unlike
// ProgressSignature(). Floats are hashed by their bits, so the smallest difference shows.
uint64_t BotWorld::Digest() const {
  Hasher h;
  h.Add(sceneName_);
  if (PlayerController* p = player()) {
    h.Add(p->GetMoney());
    h.Add(p->transform().position());
  }
  for (const auto& ref : payZones_)
    if (BuyAreaController* z = ref.get()) h.Add(z->spend);
  for (const auto& ref : nodes_)
    if (NodeController* n = ref.get()) h.Add(n->spend);
  for (const auto& ref : generators_)
    if (MoneyAreaController* g = ref.get())
      if (MoneyCreater* c = g->moneyCreater.get()) {
        h.Add(c->moneyStack.size());
        h.Add(c->countDown);
      }
  for (const auto& ref : spots_)
    if (FirstMoneyPos* s = ref.get()) h.Add(s->empty);
  return h.h;
}

// Changes with a new scene, the money carried, a payment or an upgrade, but not with mere walking.
// A caller can compare two values to see whether anything was achieved in between.
uint64_t BotWorld::ProgressSignature() const {
  Hasher h;
  h.Add(sceneSerial_);
  h.Add(carried());
  for (const auto& ref : payZones_)
    if (BuyAreaController* z = ref.get()) h.Add(z->spend);
  for (const auto& ref : nodes_)
    if (NodeController* n = ref.get()) h.Add(n->spend);
  // The saved levels join the hash only once save_ is found, so finding it changes the value as
  // well.
  if (SaveManager* save = save_.get()) {
    h.Add(save->data.moveSpeedLevel);
    h.Add(save->data.collectSpeedLevel);
    h.Add(save->data.carryLevel);
    if (save->data.nodes)
      for (const Node& n : *save->data.nodes) {
        h.Add(n.nodeUnlock);
        h.Add(n.coinLevel);
        h.Add(n.staffLevel);
      }
  }
  return h.h;
}

UpgradeAreaController* BotWorld::upgradeZone() const {
  UpgradeAreaController* zone = upgradeZone_.get();
  return Live(zone) ? zone : nullptr;
}

// The middle of the rectangle on the screen, which NextLevelBehaviour uses as its tap point.
glm::vec2 BotWorld::CenterOf(const eng::RectTransform& rect) { return rect.screenRect().center(); }

}  // namespace bot
