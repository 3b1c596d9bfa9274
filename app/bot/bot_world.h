#pragma once
// What the bot and the simulator's recorder see of the running level: the player, the places
// items can be picked up, the open pay zones, and the next-level screen. Everything is read
// from the scene as a player would see it (piles, labels' counters, screens); nothing here
// changes the game.
//
// The components are gathered once per scene (inactive ones included, since bought areas
// switch their generator zones on later) and checked for activity at each query, so a query
// costs a walk over a few dozen handles, not over every object of the scene.
#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/collider.h"
#include "engine/ref.h"

namespace eng {
class Engine;
class Button;
class Component;
class RectTransform;
}  // namespace eng
class AreaController;
class BuyAreaController;
class BuyNodeController;
class FirstMoneyPos;
class LevelManager;
class MoneyAreaController;
class NodeController;
class PlayerController;
class SaveManager;
class UIManager;
class UpgradeAreaController;

namespace bot {

// A place on the ground: the centre of a trigger volume and its footprint, which may be turned.
struct Place {
  glm::vec3 center{0.0f};
  glm::vec2 halfExtents{0.0f};  // along axisX and axisZ
  glm::vec2 axisX{1.0f, 0.0f};  // the footprint's own axes, unit vectors in world (x, z)
  glm::vec2 axisZ{0.0f, 1.0f};
  // Whether a point lies inside the footprint, shrunk by `margin` on each side (never below a
  // tenth of the footprint, so that small zones still have an inside).
  bool Contains(glm::vec3 p, float margin) const;
};

struct Source {
  enum class Kind { Generator, StarterSpot };
  Kind kind = Kind::Generator;
  const void* key = nullptr;  // identifies the zone across queries
  const std::string* name = nullptr;  // the area's name, or the zone's
  Place place;
  int items = 0;         // lying ready to be picked up
  int creatSpeed = 0;    // generators: money units per second
};

struct PayZone {
  enum class Kind { Area, Node };
  Kind kind = Kind::Area;
  const void* key = nullptr;
  const std::string* name = nullptr;
  Place place;
  int node = -1;  // -1 when the zone belongs to no node (a loose pay zone)
  int area = -1;
  int cost = 0;
  int spend = 0;
  int remaining() const { return cost - spend; }
};

// One purchasable thing of the level and whether it is bought, for the report.
struct Purchasable {
  enum class Kind { Area, Node, Zone };
  Kind kind = Kind::Zone;
  const void* key = nullptr;
  int node = -1;
  int area = -1;
  std::string name;
  int cost = 0;
  bool bought = false;
};

class BotWorld {
 public:
  explicit BotWorld(eng::Engine& engine);
  ~BotWorld();
  BotWorld(const BotWorld&) = delete;
  BotWorld& operator=(const BotWorld&) = delete;

  // Gathers the level's components again if a scene was loaded since the last call.
  void Sync();
  // A counter that changes with every scene load seen by Sync.
  uint64_t sceneSerial() const { return sceneSerial_; }
  const std::string& sceneName() const { return sceneName_; }
  // Game time at which the current scene was loaded: its first frame starts then.
  double sceneLoadedAt() const { return loadedAt_; }

  // --- The player ---
  PlayerController* player() const;
  glm::vec3 playerPosition() const;
  int carried() const;
  int carryLimit() const;
  bool canMove() const;
  float moveSpeed() const;
  float carrySpeed() const;

  // --- Where money is ---
  // Active pick-up zones (with their item counts, empty ones too) and filled starter spots.
  void Sources(std::vector<Source>& out) const;
  // Active pay zones whose price is not yet paid.
  void OpenPayZones(std::vector<PayZone>& out) const;

  // --- Screens ---
  // The next-level button when its screen is open; nullptr otherwise.
  eng::Button* NextLevelButton() const;

  // --- Level state ---
  // Everything the level sells, bought or not, in a stable order.
  void Purchasables(std::vector<Purchasable>& out) const;
  // Just the bought flags, in the same order.
  void BoughtFlags(std::vector<bool>& out) const;
  // Items paid into all of the level's pay zones so far: it changes with every payment, hence
  // with every purchase. Cheap enough for every frame.
  int64_t PaidTotal() const;
  // Items still to be paid for everything the level sells that is not bought yet.
  int64_t RemainingPrice() const;
  // The mean fill of the active generators' piles, 0 (empty) to 1 (at capacity); 0 with none.
  float PileFill() const;
  bool hasLevel() const { return player() != nullptr; }
  // The level is over: its next-level screen is open, or, for a level without nodes, every one
  // of its pay zones is paid.
  bool LevelComplete() const;
  // A hash of the economy (carried money, what each zone was paid, items on every pile, the
  // player's position): equal runs give equal values.
  uint64_t Digest() const;
  // Changes whenever something worth waiting for happened: an item picked up or paid, a
  // purchase, a scene load.
  uint64_t ProgressSignature() const;

  // The screen point of a widget's rectangle centre.
  static glm::vec2 CenterOf(const eng::RectTransform& rect);

  // --- The level's managers, for behaviours that read them (nullptr when absent) ---
  UIManager* ui() const { return ui_.get(); }
  SaveManager* save() const { return save_.get(); }
  LevelManager* levelManager() const { return levelManager_.get(); }
  // The active upgrade zone.
  UpgradeAreaController* upgradeZone() const;
  // Where a zone lies (its trigger volume's footprint).
  const Place& PlaceOf(const eng::Component& zone) const;

 private:
  void Gather();
  static Place Measure(const eng::Component& zone);

  eng::Engine& engine_;
  int loadedToken_ = 0;
  bool dirty_ = true;
  uint64_t saveLookupAt_ = 0;
  mutable std::unordered_map<const eng::Component*, Place> places_;
  double loadedAt_ = 0.0;
  uint64_t sceneSerial_ = 0;
  std::string sceneName_;

  std::vector<eng::Ref<MoneyAreaController>> generators_;
  std::vector<eng::Ref<AreaController>> generatorAreas_;  // the area of each generator, if any
  std::vector<eng::Ref<FirstMoneyPos>> spots_;
  std::vector<eng::Ref<BuyAreaController>> payZones_;
  std::vector<eng::Ref<BuyNodeController>> nodeZones_;
  // The area each entry of payZones_ sells, when it belongs to one.
  std::vector<eng::Ref<AreaController>> zoneAreas_;
  std::vector<eng::Ref<NodeController>> nodes_;  // the level manager's, in node-id order
  eng::Ref<PlayerController> player_;
  eng::Ref<LevelManager> levelManager_;
  eng::Ref<UIManager> ui_;
  eng::Ref<SaveManager> save_;
  eng::Ref<UpgradeAreaController> upgradeZone_;

  // The saved finished flag of node i, or false.
  bool NodeFinished(int node) const;
  // Area j of node i bought, by the save record (the pay zone's own count when there is none).
  bool AreaBought(int node, int area, const BuyAreaController* zone) const;
};

}  // namespace bot
