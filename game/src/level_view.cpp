/*
 * Finds the level's components once per scene and answers questions about the level from them:
 * where money lies, what is for sale, what is paid, how the staff and the upgrade panel stand. A
 * scene load only marks the view dirty; the next Sync, called directly or through Read, gathers
 * the components anew. The queries read live values through the gathered references and test each
 * for null, since an object may be gone by then. The paid total is the exception: it is summed
 * once at gathering and then carried on from the event stream, so Read must get each frame exactly
 * once.
 */
#include "game/level_view.h"

#include <algorithm>
#include <cstring>

#include "ads/base_ads_manager.h"
#include "engine/button.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/rect_transform.h"
#include "engine/ui.h"
#include "gameplay/area_controller.h"
#include "gameplay/buy_area_controller.h"
#include "gameplay/buy_node_controller.h"
#include "gameplay/first_money_pos.h"
#include "gameplay/joystick.h"
#include "gameplay/level_manager.h"
#include "gameplay/money_area_controller.h"
#include "gameplay/money_creater.h"
#include "gameplay/node_controller.h"
#include "gameplay/pay_zone.h"
#include "gameplay/player_controller.h"
#include "gameplay/staff_controller.h"
#include "gameplay/ui_manager.h"
#include "gameplay/upgrade_area_controller.h"
#include "save/save_manager.h"
#include "screens/upgrade_bar.h"
#include "screens/upgrade_controller.h"

namespace game {

namespace rules {
// These five forward to the gameplay classes that own the rules, so a caller's figures follow the
// game's when a rule changes.
int CarryLimit(int level) { return PlayerController::CarryLimitFor(level); }
float MoveSpeed(int level) { return LevelManager::MoveSpeedFor(level); }
float CollectSeconds(int level) { return LevelManager::CarrySpeedFor(level); }
float PaySeconds() { return payzone::kCoolDownSeconds; }
int CoinRate(int base, int level) { return MoneyCreater::RateFor(base, level); }
}  // namespace rules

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
  // Hashes the value's own bytes, so it suits plain values without padding or pointers: padding is
  // not defined, and an address differs from run to run. Strings go to the overload below, which
  // hashes the characters.
  template <class T>
  void Add(const T& v) {
    Bytes(&v, sizeof v);
  }
  void Add(const std::string& s) { Bytes(s.data(), s.size()); }
};

// Accepts null. The gathering also takes in components that are switched off, so queries about
// what can be used now go through this test.
bool Live(const eng::Component* c) { return c && c->isActiveAndEnabled(); }

}  // namespace

// The lists go together by index: entry i of generators, generatorAreas and generatorPlaces is the
// same generator, and likewise for the spots, pay zones and node zones. Adding to one list means
// adding to its partners.
struct LevelView::Parts {
  std::vector<eng::Ref<MoneyAreaController>> generators;
  std::vector<eng::Ref<AreaController>> generatorAreas;  // the area of each generator, if any
  std::vector<eng::Ref<FirstMoneyPos>> spots;
  std::vector<eng::Ref<BuyAreaController>> payZones;
  std::vector<eng::Ref<BuyNodeController>> nodeZones;
  // The area each entry of payZones sells, when it belongs to one.
  std::vector<eng::Ref<AreaController>> zoneAreas;
  std::vector<eng::Ref<NodeController>> nodes;  // the level manager's, in node-id order
  eng::Ref<PlayerController> player;
  eng::Ref<LevelManager> levelManager;
  eng::Ref<UIManager> ui;
  eng::Ref<UpgradeAreaController> upgradeZone;
  eng::Ref<Joystick> joystick;
  // Where each generator, spot, pay zone and node zone above lies, once asked (PlaceOf), so
  // that the per-plan queries need no lookup by address.
  mutable std::vector<const Place*> generatorPlaces, spotPlaces, payZonePlaces, nodeZonePlaces;

  // Everything the level sells, in a stable order: each node's areas and then the node, in id
  // order, then the pay zones that sell no area of a node.
  template <class F>
  void ForEachSold(F&& f) const {
    // Purchasables and BoughtFlags both walk through here, so entry i of one is entry i of the
    // other as long as the same objects live.
    for (const auto& ref : nodes) {
      NodeController* node = ref.get();
      if (node == nullptr) continue;
      for (const auto& a : node->areas) {
        AreaController* area = a.get();
        if (area == nullptr) continue;
        // An area without a pay zone is still told, at price 0, so the order does not shift.
        const BuyAreaController* zone = area->buyArea.get();
        f(Purchasable::Kind::Area, *area, node->nodeID, area->areaID, zone ? zone->cost : 0, area->IsBought());
      }
      f(Purchasable::Kind::Node, *node, node->nodeID, -1, node->nextNodeCost, node->IsFinished());
    }
    for (size_t i = 0; i < payZones.size(); ++i) {
      BuyAreaController* zone = payZones[i].get();
      // A zone that sells an area is left out here, since areas are told with their nodes. The -1
      // below stands for no node and no area.
      if (zone == nullptr || zoneAreas[i]) continue;
      f(Purchasable::Kind::Zone, *zone, -1, -1, zone->cost, zone->IsPaid());
    }
  }
};

bool Place::Contains(glm::vec3 p, float margin) const {
  // The margin shrinks the zone on each side but takes at most nine tenths of the half width, so
  // some floor is left in a small zone: with a half width of 0.5 and a margin of 1, mx is 0.45 and
  // the point must lie within 0.05 of the middle line.
  const float mx = std::min(margin, halfExtents.x * 0.9f);
  const float mz = std::min(margin, halfExtents.y * 0.9f);
  // Only the ground plane counts; height is ignored. halfExtents.y is the half width along axisZ,
  // not a height.
  const glm::vec2 d(p.x - center.x, p.z - center.z);
  return std::abs(glm::dot(d, axisX)) <= halfExtents.x - mx && std::abs(glm::dot(d, axisZ)) <= halfExtents.y - mz;
}

LevelView::LevelView(eng::Engine& engine) : engine_(engine), parts_(std::make_unique<Parts>()) {
  // The handler holds `this`, so the destructor has to remove it. It only marks the view, and the
  // gathering is left to the next Sync.
  loadedToken_ = engine_.AddSceneLoaded([this](eng::Scene&, eng::LoadSceneMode) {
    dirty_ = true;
    loadedAt_ = engine_.time();
  });
}

LevelView::~LevelView() {
  // The engine may be gone before the view; then there is nothing left to unregister from.
  if (eng::Engine::Exists()) engine_.RemoveSceneLoaded(loadedToken_);
}

void LevelView::Sync() {
  if (!dirty_) return;
  dirty_ = false;
  // The number changes at a reload of the same scene too, where the name would stay the same.
  ++sceneSerial_;
  sceneName_ = engine_.activeScene().name();
  Gather();
}

double LevelView::time() const { return engine_.time(); }

void LevelView::Gather() {
  // The places are keyed by component address, which a new scene may use again, and Parts holds
  // pointers into this map; so both are emptied together.
  places_.clear();
  *parts_ = Parts{};
  std::vector<AreaController*> areas;
  for (eng::GameObject* go : engine_.allObjects()) {
    // Objects already marked for destruction are skipped, so leftovers of the scene being replaced
    // do not enter the lists.
    if (go->pendingDestroy()) continue;
    for (const auto& c : go->components()) {
      eng::Component* raw = c.get();
      // Each component goes to the first type that matches. The lists take every match, while of
      // the single parts, such as the player, the last one found stays.
      if (auto* g = dynamic_cast<MoneyAreaController*>(raw))
        parts_->generators.emplace_back(g);
      else if (auto* s = dynamic_cast<FirstMoneyPos*>(raw))
        parts_->spots.emplace_back(s);
      else if (auto* z = dynamic_cast<BuyAreaController*>(raw))
        parts_->payZones.emplace_back(z);
      else if (auto* n = dynamic_cast<BuyNodeController*>(raw))
        parts_->nodeZones.emplace_back(n);
      else if (auto* a = dynamic_cast<AreaController*>(raw))
        areas.push_back(a);
      else if (auto* p = dynamic_cast<PlayerController*>(raw))
        parts_->player = p;
      else if (auto* l = dynamic_cast<LevelManager*>(raw))
        parts_->levelManager = l;
      else if (auto* u = dynamic_cast<UIManager*>(raw))
        parts_->ui = u;
      else if (auto* uz = dynamic_cast<UpgradeAreaController*>(raw))
        parts_->upgradeZone = uz;
      else if (auto* j = dynamic_cast<Joystick*>(raw))
        parts_->joystick = j;
    }
  }
  if (LevelManager* level = parts_->levelManager.get()) parts_->nodes = level->nodeControllers;
  for (const auto& zone : parts_->generators) {
    AreaController* owner = nullptr;
    for (AreaController* a : areas)
      if (a->moneyArea.get() == zone.get()) owner = a;
    // A null owner is added as well, which keeps this list in step with the generators; the pay
    // zones below work the same way.
    parts_->generatorAreas.emplace_back(owner);
  }
  for (const auto& zone : parts_->payZones) {
    AreaController* owner = nullptr;
    for (AreaController* a : areas)
      if (a->buyArea.get() == zone.get()) owner = a;
    parts_->zoneAreas.emplace_back(owner);
  }
  parts_->generatorPlaces.assign(parts_->generators.size(), nullptr);
  parts_->spotPlaces.assign(parts_->spots.size(), nullptr);
  parts_->payZonePlaces.assign(parts_->payZones.size(), nullptr);
  parts_->nodeZonePlaces.assign(parts_->nodeZones.size(), nullptr);
  // The starting value for Read, which from then on only adds the payments it sees.
  paidTotal_ = SumPaid();
}

namespace {

// Where a zone lies: its own trigger volume, the first trigger collider on its object.
Place Measure(const eng::Component& zone) {
  Place place;
  // The zone's own trigger volume: the first trigger collider on its object.
  for (eng::Collider* c : zone.gameObject().GetComponents<eng::Collider>()) {
    if (!c->isTrigger()) continue;
    const eng::WorldShape& shape = c->worldShape();
    place.center = shape.center;
    place.center.y = 0.0f;
    const glm::vec2 ax(shape.axes[0].x, shape.axes[0].z);
    const glm::vec2 az(shape.axes[2].x, shape.axes[2].z);
    // A box tipped on its side has an axis with little or no length on the ground, which cannot be
    // normalised to a useful direction; such a box is measured from its bounds like a round shape.
    if (shape.kind == eng::ColliderShape::Box && glm::length(ax) > 0.5f && glm::length(az) > 0.5f) {
      place.axisX = glm::normalize(ax);
      place.axisZ = glm::normalize(az);
      place.halfExtents = glm::vec2(shape.half.x, shape.half.z);
    } else {
      // Round shapes: the square inside the circle.
      const eng::Aabb& b = shape.bounds;
      // Half the width of the bounds is the radius, and 0.7071 of it is half the side of the inner
      // square: a radius of 2 gives about 1.41, whose corners lie on the circle.
      place.halfExtents = glm::vec2(b.max.x - b.min.x, b.max.z - b.min.z) * (0.5f * 0.7071f);
    }
    return place;
  }
  // Without a trigger the zone is taken as a square of side 1 around the object's position.
  place.center = zone.transform().position();
  place.center.y = 0.0f;
  place.halfExtents = glm::vec2(0.5f);
  return place;
}

PlayerController* LivePlayer(const eng::Ref<PlayerController>& ref) {
  PlayerController* p = ref.get();
  return Live(p) ? p : nullptr;
}

}  // namespace

const Place& LevelView::PlaceOf(const eng::Component& zone) const {
  // Zones do not move: each is measured once per scene.
  auto [it, added] = places_.try_emplace(&zone);
  // Only a new entry is measured; a later call for the same zone returns the stored place.
  if (added) it->second = Measure(zone);
  return it->second;
}

// `kept` must be the list that belongs to the zone's own list, and `i` the zone's index there; a
// wrong pair would hand out another zone's place.
const Place& LevelView::PlaceOf(const eng::Component& zone, std::vector<const Place*>& kept, size_t i) const {
  // The map's entries stay where they are until the next gathering, which clears `kept` too.
  if (kept[i] == nullptr) kept[i] = &PlaceOf(zone);
  return *kept[i];
}

// A level counts as present while its player is active. Without one the queries below return
// zeros, which are also possible real values, so ask this first.
bool LevelView::hasLevel() const { return LivePlayer(parts_->player) != nullptr; }

glm::vec3 LevelView::playerPosition() const {
  PlayerController* p = LivePlayer(parts_->player);
  return p ? p->transform().position() : glm::vec3(0.0f);
}

int LevelView::carried() const {
  PlayerController* p = LivePlayer(parts_->player);
  return p ? p->GetMoney() : 0;
}

int LevelView::carryLimit() const {
  PlayerController* p = LivePlayer(parts_->player);
  return p ? p->moneyMax : 0;
}

// The joystick gathered with the level, or one made since.
static const Joystick* LevelJoystick(const eng::Ref<Joystick>& gathered, const eng::Engine& engine) {
  if (const Joystick* j = gathered.get()) return j;
  // Searches the engine at each call for as long as no gathered joystick is alive.
  return engine.FindObjectOfType<Joystick>();
}

bool LevelView::joystickPressed() const {
  const Joystick* j = LevelJoystick(parts_->joystick, engine_);
  return j && j->isPressed();
}

bool LevelView::hasJoystick() const { return LevelJoystick(parts_->joystick, engine_) != nullptr; }

bool LevelView::canMove() const {
  PlayerController* p = LivePlayer(parts_->player);
  return p && p->canMove;
}

float LevelView::moveSpeed() const {
  LevelManager* l = parts_->levelManager.get();
  // 5.0 here, and 0.15 in carrySpeed below, stand in when the scene has no level manager.
  return l ? l->moveSpeed : 5.0f;
}

float LevelView::carrySpeed() const {
  LevelManager* l = parts_->levelManager.get();
  return l ? l->carrySpeed : 0.15f;
}

void LevelView::Sources(std::vector<Source>& out) const {
  // The list is emptied and filled again, so a caller that asks often can keep one vector and its
  // storage.
  out.clear();
  for (size_t i = 0; i < parts_->generators.size(); ++i) {
    MoneyAreaController* zone = parts_->generators[i].get();
    if (!Live(zone)) continue;
    MoneyCreater* creater = zone->moneyCreater.get();
    // Generators of other items are left out. One whose pile is empty stays in with 0 items, since
    // money may come there later.
    if (creater == nullptr || creater->GetItemType() != ItemType::Money) continue;
    Source s;
    s.kind = Source::Kind::Generator;
    s.key = zone;
    AreaController* area = parts_->generatorAreas[i].get();
    // The name is a pointer into the game object, so it must not be used after that object is
    // destroyed. The area's name is preferred to that of its zone.
    s.name = &(area ? area->gameObject() : zone->gameObject()).name();
    s.place = PlaceOf(*zone, parts_->generatorPlaces, i);
    s.items = static_cast<int>(creater->moneyStack.size());
    s.creatSpeed = creater->creatSpeed;
    out.push_back(std::move(s));
  }
  for (size_t i = 0; i < parts_->spots.size(); ++i) {
    FirstMoneyPos* spot = parts_->spots[i].get();
    // Unlike a generator, a spot is listed only while its money lies there.
    if (!Live(spot) || spot->empty || !spot->money) continue;
    Source s;
    s.kind = Source::Kind::StarterSpot;
    s.key = spot;
    s.name = &spot->gameObject().name();
    s.place = PlaceOf(*spot, parts_->spotPlaces, i);
    s.items = 1;
    out.push_back(std::move(s));
  }
}

void LevelView::OpenPayZones(std::vector<PayZone>& out) const {
  out.clear();
  for (size_t i = 0; i < parts_->payZones.size(); ++i) {
    BuyAreaController* zone = parts_->payZones[i].get();
    // A zone paid in full is no longer open, even if its object is still active.
    if (!Live(zone) || zone->spend >= zone->cost) continue;
    PayZone z;
    z.kind = PayZone::Kind::Area;
    z.key = zone;
    z.name = &zone->gameObject().name();
    z.place = PlaceOf(*zone, parts_->payZonePlaces, i);
    z.cost = zone->cost;
    z.spend = zone->spend;
    // A loose zone, which sells no area, keeps its own name and the default area and node numbers,
    // though its kind is Area as well.
    if (AreaController* area = parts_->zoneAreas[i].get()) {
      z.name = &area->gameObject().name();
      z.area = area->areaID;
      if (NodeController* node = area->nodeController.get()) z.node = node->nodeID;
    }
    out.push_back(std::move(z));
  }
  for (size_t i = 0; i < parts_->nodeZones.size(); ++i) {
    BuyNodeController* zone = parts_->nodeZones[i].get();
    if (!Live(zone)) continue;
    NodeController* node = zone->nodeController.get();
    // For a node the price and the money paid are kept on the node itself; the zone is only the
    // place to stand.
    if (node == nullptr || node->spend >= node->nextNodeCost) continue;
    PayZone z;
    z.kind = PayZone::Kind::Node;
    z.key = zone;
    z.name = &node->gameObject().name();
    z.place = PlaceOf(*zone, parts_->nodeZonePlaces, i);
    z.node = node->nodeID;
    z.cost = node->nextNodeCost;
    z.spend = node->spend;
    out.push_back(std::move(z));
  }
}

eng::Button* LevelView::NextLevelButton() const {
  UIManager* ui = parts_->ui.get();
  if (ui == nullptr) return nullptr;
  eng::GameObject* screen = ui->nextLevelUI.get();
  if (screen == nullptr || !screen->activeInHierarchy()) return nullptr;
  eng::Button* button = ui->nextLevelButton.get();
  // The screen and the button are tested separately, because the button can be hidden while its
  // screen shows.
  return button && button->gameObject().activeInHierarchy() ? button : nullptr;
}

void LevelView::Purchasables(std::vector<Purchasable>& out) const {
  out.clear();
  parts_->ForEachSold([&out](Purchasable::Kind kind, const eng::Component& key, int node, int area, int cost, bool bought) {
    Purchasable p;
    p.kind = kind;
    p.key = &key;
    p.node = node;
    p.area = area;
    p.name = key.gameObject().name();
    p.cost = cost;
    p.bought = bought;
    out.push_back(std::move(p));
  });
}

void LevelView::BoughtFlags(std::vector<bool>& out) const {
  out.clear();
  // The same walk as Purchasables without copying names, for callers that only want to see what
  // has changed.
  parts_->ForEachSold([&out](Purchasable::Kind, const eng::Component&, int, int, int, bool bought) { out.push_back(bought); });
}

// Takes in the areas' zones, the loose zones and the nodes. A zone that has been destroyed adds
// nothing, so a fresh sum could fall during a level where the running total would not.
int64_t LevelView::SumPaid() const {
  int64_t total = 0;
  for (const auto& ref : parts_->payZones)
    if (BuyAreaController* z = ref.get()) total += z->spend;
  for (const auto& ref : parts_->nodes)
    if (NodeController* n = ref.get()) total += n->spend;
  return total;
}

void LevelView::Read(const Frame& frame) {
  // A level gathered now counts what its zones hold already, this frame's payments included.
  if (dirty_) {
    Sync();
    // The events are passed over on purpose: if the zones hold 30, of which 5 were paid in this
    // frame, the sum is 30 already and adding the events would make it 35.
    return;
  }
  for (const LevelEvent& e : frame.events)
    if (e.kind == LevelEventKind::ItemPaid) paidTotal_ += e.amount;
}

float LevelView::PileFill() const {
  float sum = 0.0f;
  int count = 0;
  for (const auto& ref : parts_->generators) {
    MoneyAreaController* zone = ref.get();
    if (!Live(zone)) continue;
    MoneyCreater* creater = zone->moneyCreater.get();
    if (creater == nullptr || creater->max <= 0) continue;
    // The mean of each pile's own fill, not of all items together: 5 of 10 and 20 of 20 give 0.75.
    // A pile above its cap counts as full, and a generator without a cap is left out.
    sum += std::min(1.0f, static_cast<float>(creater->moneyStack.size()) / static_cast<float>(creater->max));
    ++count;
  }
  return count > 0 ? sum / static_cast<float>(count) : 0.0f;
}

int64_t LevelView::RemainingPrice() const {
  int64_t total = 0;
  for (const auto& ref : parts_->nodes) {
    NodeController* node = ref.get();
    if (node == nullptr) continue;
    for (const auto& a : node->areas) {
      AreaController* area = a.get();
      BuyAreaController* zone = area ? area->buyArea.get() : nullptr;
      if (zone == nullptr || area->IsBought()) continue;
      // Counts only what is still owed: a price of 50 with 20 paid adds 30, and an overpaid zone
      // adds 0 and takes nothing from the others.
      total += std::max(0, zone->cost - zone->spend);
    }
    if (!node->IsFinished()) total += std::max(0, node->nextNodeCost - node->spend);
  }
  for (size_t i = 0; i < parts_->payZones.size(); ++i) {
    BuyAreaController* zone = parts_->payZones[i].get();
    // Zones that sell an area are skipped, so an area's price is not counted twice.
    if (zone == nullptr || parts_->zoneAreas[i]) continue;
    total += std::max(0, zone->cost - zone->spend);
  }
  return total;
}

bool LevelView::LevelComplete() const {
  if (NextLevelButton() != nullptr) return true;
  // A level of nodes ends with its next-level screen; one of loose zones when all are paid.
  if (!parts_->nodes.empty()) return false;
  // Without any loose zone the answer is no: an empty scene, or one not gathered yet, must not
  // pass for a finished level.
  bool any = false;
  for (size_t i = 0; i < parts_->payZones.size(); ++i) {
    BuyAreaController* zone = parts_->payZones[i].get();
    if (zone == nullptr || parts_->zoneAreas[i]) continue;
    any = true;
    if (!zone->IsPaid()) return false;
  }
  return any;
}

void LevelView::Staff(std::vector<NodeStaff>& out) const {
  out.clear();
  for (const auto& ref : parts_->nodes) {
    // A node that is gone still gets an entry with default values, so the position in `out`
    // matches the node's position in the level manager's list.
    NodeStaff s;
    if (const NodeController* node = ref.get()) {
      s.cap = node->staffCap;
      s.carryLimit = node->staffDef.carryLimit;
      s.moveSpeed = node->staffDef.moveSpeed;
      // The helpers' parent decides whether the node is open; the node's own object serves when no
      // parent is set.
      const eng::Transform* parent = node->staffParent ? node->staffParent : &node->transform();
      s.open = parent->gameObject().activeInHierarchy();
      const Node* entry = node->FindEntry();
      s.finished = entry != nullptr && entry->nodeUnlock;
      s.hires = node->hires;
      // `hired` counts the helpers alive now, and their payments and seconds are summed over the
      // same ones; `hires` above is the node's own figure.
      for (const auto& helper : node->staff)
        if (const StaffController* h = helper.get()) {
          ++s.hired;
          s.paid += h->paid;
          s.helperSeconds += h->seconds;
          s.waitingSeconds += h->waitingSeconds;
        }
    }
    out.push_back(s);
  }
}

// Gives one number for the state of play, so two runs can be compared frame by frame. The order of
// the parts belongs to the result: moving, adding or dropping one changes the digest even for the
// same state.
uint64_t LevelView::Digest() const {
  Hasher h;
  h.Add(sceneName_);
  if (PlayerController* p = LivePlayer(parts_->player)) {
    h.Add(p->GetMoney());
    h.Add(p->transform().position());
  }
  for (const auto& ref : parts_->payZones)
    if (BuyAreaController* z = ref.get()) h.Add(z->spend);
  for (const auto& ref : parts_->nodes)
    if (NodeController* n = ref.get()) h.Add(n->spend);
  for (const auto& ref : parts_->generators)
    if (MoneyAreaController* g = ref.get())
      if (MoneyCreater* c = g->moneyCreater.get()) {
        h.Add(c->moneyStack.size());
        // The countdown is included so that two levels with equal piles but different times to the
        // next item do not look the same.
        h.Add(c->countDown);
      }
  for (const auto& ref : parts_->spots)
    if (FirstMoneyPos* s = ref.get()) h.Add(s->empty);
  for (const auto& ref : parts_->nodes)
    if (NodeController* n = ref.get())
      for (const auto& helper : n->staff)
        if (StaffController* s = helper.get()) {
          h.Add(s->GetMoney());
          h.Add(s->transform().position());
        }
  return h.h;
}

const eng::Component* LevelView::upgradeZone() const {
  UpgradeAreaController* zone = parts_->upgradeZone.get();
  return Live(zone) ? zone : nullptr;
}

bool LevelView::upgradeZoneOpen() const {
  UpgradeAreaController* zone = parts_->upgradeZone.get();
  return Live(zone) && zone->isOpen;
}

float LevelView::UpgradeZoneOpenSeconds() { return UpgradeAreaController::kOpenSeconds; }
glm::vec2 LevelView::JoystickDirection() { return Joystick::direction; }
// The direction is a static member, so it is not tied to one joystick object and can outlast a
// scene; this clears it.
void LevelView::ResetJoystick() { Joystick::direction = glm::vec2(0.0f); }
bool LevelView::AdsAvailable() { return BaseAdsManager::INSTANCE != nullptr; }

namespace {

// A button a player could press now: shown, interactable and laid out on the screen.
eng::Button* Pressable(const eng::Ref<eng::Button>& ref) {
  eng::Button* b = ref.get();
  // The RectTransform is required because the point to press is worked out from it (CenterOf).
  return b && b->gameObject().activeInHierarchy() && b->IsInteractable() && b->GetComponent<eng::RectTransform>()
             ? b
             : nullptr;
}

UpgradeBar* BarOf(const UpgradeController& panel, UpgradeRow row) {
  // There is no default case, so a compiler's switch warning can point here when a row is added;
  // the null below covers a value outside the enumeration.
  switch (row) {
    case UpgradeRow::MoveSpeed: return panel.moveSpeed.get();
    case UpgradeRow::CollectSpeed: return panel.collectSpeed.get();
    case UpgradeRow::Carry: return panel.carry.get();
    case UpgradeRow::Staff: return panel.staff.get();
    case UpgradeRow::Coin: return panel.coin.get();
  }
  return nullptr;
}

}  // namespace

bool LevelView::hasUpgradePanel() const {
  UIManager* ui = parts_->ui.get();
  // True while the panel is closed too; upgradePanelOpen tells whether it shows.
  return ui != nullptr && ui->upgradeUI.get() != nullptr;
}

bool LevelView::upgradePanelOpen() const {
  UIManager* ui = parts_->ui.get();
  UpgradeController* panel = ui ? ui->upgradeUI.get() : nullptr;
  return panel && panel->gameObject().activeInHierarchy();
}

eng::Button* LevelView::UpgradePanelExit() const {
  if (!upgradePanelOpen()) return nullptr;
  // The pointers can be followed without a test, because upgradePanelOpen has just found both the
  // UI manager and the panel.
  return Pressable(parts_->ui->upgradeUI->exit);
}

UpgradeRowState LevelView::UpgradeRowOf(UpgradeRow row) const {
  UpgradeRowState state;
  const SaveManager* save = SaveManager::Existing();
  LevelManager* level = parts_->levelManager.get();
  UIManager* ui = parts_->ui.get();
  UpgradeController* panel = ui ? ui->upgradeUI.get() : nullptr;
  UpgradeBar* bar = panel ? BarOf(*panel, row) : nullptr;
  // When any of the three is absent the row is returned with its default values, and so is a node
  // row in a level without nodes.
  if (save == nullptr || level == nullptr || bar == nullptr) return state;
  const UserData& data = save->data;
  // The node rows take node 0's base price and levels (the panel sets them at each opening).
  const NodeController* first = level->nodeControllers.empty() ? nullptr : level->nodeControllers[0].get();
  int32_t base = bar->baseCost;
  switch (row) {
    // The three player rows take their level from the save record; the node rows take theirs from
    // node 0's entry, or 0 when it has none.
    case UpgradeRow::MoveSpeed: state.level = data.moveSpeedLevel; break;
    case UpgradeRow::CollectSpeed: state.level = data.collectSpeedLevel; break;
    case UpgradeRow::Carry: state.level = data.carryLevel; break;
    case UpgradeRow::Staff:
    case UpgradeRow::Coin: {
      if (first == nullptr) return state;
      base = first->nodeBase;
      const Node* entry = first->FindEntry();
      state.level = entry == nullptr ? 0 : row == UpgradeRow::Coin ? entry->coinLevel : entry->staffLevel;
      break;
    }
  }
  // `price` is worked out from the present level and base, while `shownPrice` is what the bar
  // holds, so the two can differ until the panel refreshes its bars.
  state.price = UpgradeBar::PriceFor(base, state.level);
  state.shownPrice = bar->Price();
  // A row whose base price is zero or less counts as being at its limit, so it is not taken for a
  // free upgrade.
  state.atMax = state.level >= level->maxUpgradeLevel || base <= 0;
  // The buttons are given only while the panel is open; otherwise both stay at their defaults,
  // though level and price are filled in.
  if (upgradePanelOpen()) {
    state.coinUp = Pressable(bar->coinUp);
    state.adsUp = Pressable(bar->adsUp);
  }
  return state;
}

bool ShowWidget(const eng::Widget& w) {
  // The search goes up through the parents, so base and knob are both covered by the joystick
  // above them; a widget with no joystick above it is drawn.
  if (const Joystick* stick = w.object->GetComponentInParent<Joystick>()) return stick->isPressed();
  return true;
}

glm::vec2 LevelView::CenterOf(const eng::RectTransform& rect) { return rect.screenRect().center(); }

}  // namespace game
