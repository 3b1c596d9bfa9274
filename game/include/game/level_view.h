#pragma once
// The bot's read model of the running level: where money lies, which pay zones are open, what
// is bought, what the upgrade panel offers and which widgets show, and the game's rules as
// functions (carry limit, speeds, what the next coin level adds). Everything it answers comes
// from the game's own components or their rule functions; nothing here keeps a copy of a rule,
// and nothing in the view changes the game: the bot plays through the pointer.
//
// The view gathers the level's components once per scene (inactive ones included, since bought
// areas switch their generator zones on later) and checks them for activity at each query, so a
// query costs a walk over a few dozen handles, not over every object of the scene. What changes
// by happenings (the money paid so far) it learns from the frame's events, which the session
// hands it after each step.
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ref.h"
#include "game/frame.h"

namespace eng {
class Button;
class Component;
class Engine;
class RectTransform;
}  // namespace eng

namespace game {

// The game's rules, as the game's components apply them.
namespace rules {
// The player's carry limit at a carry level.
int CarryLimit(int level);
// The move speed at a move-speed level.
float MoveSpeed(int level);
// Seconds between two items picked up at a collect-speed level.
float CollectSeconds(int level);
// Seconds between two items a pay zone takes.
float PaySeconds();
// The rate (money units per second) of a generator of base rate `base` at a coin level.
int CoinRate(int base, int level);
}  // namespace rules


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

// The upgrade panel's rows, as the panel lays them out.
enum class UpgradeRow { MoveSpeed, CollectSpeed, Carry, Staff, Coin };

// The hired helpers of one node.
struct NodeStaff {
  int hired = 0;         // helpers working for it now (its own and those taken over)
  int hires = 0;         // helpers it hired itself
  int cap = 0;           // the most its staff levels hire
  int64_t paid = 0;      // money items its helpers have paid into pay zones so far
  // Game seconds its helpers have been hired, summed, and the part they had nothing to do.
  double helperSeconds = 0.0;
  double waitingSeconds = 0.0;
  int carryLimit = 0;    // what one helper carries and how fast it walks
  float moveSpeed = 0.0f;
  bool open = false;     // the node is open (its helpers work, or will once hired)
  bool finished = false;
};

struct UpgradeRowState {
  int level = 0;       // the true level: the save record's (the row's label may be older)
  int64_t price = 0;       // items the next level costs, by the row's own price rule
  int64_t shownPrice = 0;  // the price the row offers now (for the level it last showed)
  bool atMax = true;   // no further level (or no price to pay one with)
  // The row's buttons when they show and can be pressed; nullptr otherwise.
  eng::Button* coinUp = nullptr;
  eng::Button* adsUp = nullptr;
};

class LevelView : public FrameReader {
 public:
  explicit LevelView(eng::Engine& engine);
  ~LevelView() override;
  LevelView(const LevelView&) = delete;
  LevelView& operator=(const LevelView&) = delete;

  // Gathers the level's components again if a scene was loaded since the last call.
  void Sync();
  // The session hands the view each frame: it counts what was paid.
  void Read(const Frame& frame) override;
  // A counter that changes with every scene load seen by Sync.
  uint64_t sceneSerial() const { return sceneSerial_; }
  const std::string& sceneName() const { return sceneName_; }
  // Game time at which the current scene was loaded: its first frame starts then.
  double sceneLoadedAt() const { return loadedAt_; }
  // Game time now.
  double time() const;

  // --- The player ---
  bool hasLevel() const;
  glm::vec3 playerPosition() const;
  int carried() const;
  int carryLimit() const;
  bool canMove() const;
  float moveSpeed() const;
  float carrySpeed() const;
  // The move speed the level's rule gives at an upgrade level (rules::MoveSpeed).
  static float MoveSpeedFor(int level) { return rules::MoveSpeed(level); }
  // Where the joystick steers the player (x right, y forward), zero when released.
  static glm::vec2 JoystickDirection();
  // A press is steering the level's joystick; whether the level has one.
  bool joystickPressed() const;
  bool hasJoystick() const;
  // Clears the joystick's direction, which outlives an engine (tests run one after another).
  static void ResetJoystick();

  // --- Where money is ---
  // Active pick-up zones (with their item counts, empty ones too) and filled starter spots.
  void Sources(std::vector<Source>& out) const;
  // Active pay zones whose price is not yet paid.
  void OpenPayZones(std::vector<PayZone>& out) const;

  // --- Screens ---
  // The next-level button when its screen is open; nullptr otherwise.
  eng::Button* NextLevelButton() const;

  // --- Upgrades ---
  // The active upgrade zone (nullptr without one) and where it lies.
  const eng::Component* upgradeZone() const;
  // The zone still counts the player as inside since its last opening.
  bool upgradeZoneOpen() const;
  // Seconds the player stands in the zone before it opens the panel.
  static float UpgradeZoneOpenSeconds();
  // The level has an upgrade panel (open or not).
  bool hasUpgradePanel() const;
  bool upgradePanelOpen() const;
  UpgradeRowState UpgradeRowOf(UpgradeRow row) const;
  // The panel's exit button when it shows and can be pressed; nullptr otherwise.
  eng::Button* UpgradePanelExit() const;
  // An ads manager is there to answer an ad button.
  static bool AdsAvailable();

  // --- Hired helpers ---
  // Per node, in node-id order.
  void Staff(std::vector<NodeStaff>& out) const;

  // --- Level state ---
  // Everything the level sells, bought or not, in a stable order.
  void Purchasables(std::vector<Purchasable>& out) const;
  // Just the bought flags, in the same order.
  void BoughtFlags(std::vector<bool>& out) const;
  // Items paid into all of the level's pay zones so far: it changes with every payment, hence
  // with every purchase. Counted from the frames' events (summed from the zones when the level
  // is gathered), so reading it costs nothing.
  int64_t PaidTotal() const { return paidTotal_; }
  // Items still to be paid for everything the level sells that is not bought yet.
  int64_t RemainingPrice() const;
  // The mean fill of the active generators' piles, 0 (empty) to 1 (at capacity); 0 with none.
  float PileFill() const;
  // The level is over: its next-level screen is open, or, for a level without nodes, every one
  // of its pay zones is paid.
  bool LevelComplete() const;
  // A hash of the economy (carried money, what each zone was paid, items on every pile, the
  // player's and the helpers' positions): equal runs give equal values.
  uint64_t Digest() const;

  // The screen point of a widget's rectangle centre.
  static glm::vec2 CenterOf(const eng::RectTransform& rect);
  // Where a zone lies (its trigger volume's footprint).
  const Place& PlaceOf(const eng::Component& zone) const;

 private:
  struct Parts;
  void Gather();
  // PlaceOf, kept at `kept[i]` for the gathered zone `zone`.
  const Place& PlaceOf(const eng::Component& zone, std::vector<const Place*>& kept, size_t i) const;
  int64_t SumPaid() const;

  eng::Engine& engine_;
  int loadedToken_ = 0;
  bool dirty_ = true;
  uint64_t saveLookupAt_ = 0;
  mutable std::unordered_map<const eng::Component*, Place> places_;
  double loadedAt_ = 0.0;
  uint64_t sceneSerial_ = 0;
  int64_t paidTotal_ = 0;
  std::string sceneName_;
  // The gathered components, by handle.
  std::unique_ptr<Parts> parts_;
};

}  // namespace game
