#pragma once
// The game as the front-ends, the bot and the benchmarks see it: the one door to the layers
// below (gameplay, screens, save, ads). Through it a front-end installs the scenes to play,
// a benchmark sets up a busy level, and the bot reads the running level: where money lies,
// which pay zones are open, what is bought, what the upgrade panel offers and which widgets
// show. Everything the view answers comes from the game's own components (an area says
// whether it is bought, a row what its next level costs); nothing here keeps a copy of the
// game's rules, and nothing in the view changes the game: the bot plays through the pointer.
//
// The view gathers the level's components once per scene (inactive ones included, since bought
// areas switch their generator zones on later) and checks them for activity at each query, so a
// query costs a walk over a few dozen handles, not over every object of the scene.
#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ref.h"
#include "engine/scene.h"
#include "gameplay/level_def.h"  // the definitions a sample level is written in
#include "gameplay/navigator.h"  // the walking the bot shares with hired helpers

namespace eng {
class AudioMixer;
class Button;
class Component;
class Engine;
class RectTransform;
struct Widget;
}  // namespace eng

namespace game {

using ::Navigator;

// --- Installing the game ---

struct AdsOptions {
  bool enabled = true;
  std::string profileFile;       // the ad network's profile; empty: assets/ads_profile.json
  std::string remoteConfigFile;  // remote configuration values read after start-up; empty: none
  uint64_t seed = 1;             // the network's chances (its own stream of this seed)
};

struct InstallOptions {
  // Play this sample level file (loose prefabs of the carrying loop) instead of the game.
  std::string sampleLevelFile;
  // Tests: these scenes instead of the game's build list.
  std::vector<eng::SceneDef> scenes;
  // Go from the boot scene to the game scene at once, without the loading screen (quick bot
  // runs); the service objects are created all the same.
  bool skipBoot = false;
  // Show the debug panel's opening button in a release build too (debug builds always do).
  bool debugPanel = false;
  // Keep the log on in a release build too (the boot screen switches it off there): the user
  // asked for a log file or for --verbose.
  bool keepLog = false;
  // The ads layer: its persistent objects (the callback queue, the countdown overlay, the ads
  // manager) come first among the service objects, so the ads manager initialises the analytics
  // SDK first, as at the game's start.
  AdsOptions ads;
  // A level file is read when its scene is first built; when it cannot be used, the scene stays
  // empty and this gets the message naming the file (empty: the message is logged). The
  // front-ends end the run with it.
  std::function<void(const std::string& message)> onLevelFileError;
  // A designer's level files, each played in place of the shipped file of the level it names
  // (its "level" key); Install fails with the file's message when one cannot be used.
  std::vector<std::string> levelFiles;
  // Every price of every level multiplied by this (a designer's dearer or cheaper economy).
  float priceScale = 1.0f;
};

// Installs the scenes to play: the game's build list (Boot, World 0, World 1 from the level
// files, each level with every layer's part of it), a sample level file, or the given scenes.
// The boot scene is read from assets/scenes/boot.json: the loading screen, and the settings of
// the service objects. The first scene, whichever it is, holds the service objects (see
// StartServices), so they are alive from the first frame on.
// False, with the one message naming the bad file in *error, when the boot file, the ad
// network's profile or the remote configuration cannot be used; a bare boot scene is installed
// then, so the engine still has a scene to show. A bad level file shows when its level is first
// needed (see onLevelFileError).
bool Install(eng::Engine& engine, const InstallOptions& options, std::string* error);
// Live reload of the level being played: reads the active level's file again with the game's
// reader and, when it is good, writes the save record and loads the level anew from it (what
// is bought stays bought; what the player carried is dropped, as at any level start). A file
// that cannot be used changes nothing: false, with its message in *error. False with a message
// too when no level file is being played (the boot screen, a sample level).
bool ReloadLevel(eng::Engine& engine, std::string* error);
// The file the active level was read from; empty when no level file is being played.
std::string ActiveLevelFile(eng::Engine& engine);

// Writes, into the data directory `dataDir`, the save record a player has at the start of
// level `level` (what the next-level button leaves behind), so a run can begin at that level.
// False with *error when the file cannot be written.
bool WriteLevelStartSave(const std::string& dataDir, int level, std::string* error);

// The game's levels: how many there are, the shipped file of each, and the game's reader of a
// level file (nothing and *error on a file that cannot be used).
int GameLevelCount();
std::string GameLevelFile(int level);
std::optional<LevelDef> LoadLevel(const std::string& path, std::string* error);

// A build list of one sample level.
std::vector<eng::SceneDef> SampleLevelScenes(SampleLevelDef def);
// Reads a sample level file; nothing and *error on failure.
std::optional<SampleLevelDef> LoadSampleLevel(const std::string& path, std::string* error);

// Benchmarks and the window's --bench-items: steps the scene on into the level (past a boot
// screen), buys every area and lays `items` items on the generators' piles, round-robin, as if
// nobody had collected for a long while. Returns the number of items lying on the piles then.
int FillPiles(eng::Engine& engine, int items);

// What a window adds to play: synthesises the game's sounds into `mixer` (before its device
// starts; may be null: silent) and, from the next scene loaded on, puts the effects into every
// scene (particles, buildings rising, "+100" over pay zones, the sounds of what happens). They
// only show and sound: the game plays the same with them as without.
void AddEffects(eng::Engine& engine, eng::AudioMixer* mixer);

// Whether the renderer draws a widget: the joystick's base and knob show only while a press
// steers it.
bool ShowWidget(const eng::Widget& widget);

// --- The service layers ---


// Sets the Java bridge up for the app (the Java stand-ins, the package identifier) and starts
// the JVM in the background, so that it is up by the time the services need it. Call first
// thing, before the engine and the window are made.
void PrepareServices(const std::string& packageIdentifier);

// The service layers' persistent objects, which the first scene holds (Install puts them there):
// the analytics manager (SDK session, start reports; play time at pause and quit), the
// publisher's reports manager (the game-start message; the game-quit message at quit) and the
// debug panel with its frame-rate counter, each with its settings from the boot scene file.

// What the debug panel shows, for the headless report; present is false without a panel.
struct DebugClocks {
  bool present = false;
  float interTime = 0, afkTime = 0, bannerTime = 0, forceTime = 0;
  std::vector<float> bannerIntervals;  // oldest first
};
DebugClocks ReadDebugClocks();

// What the saves of this process came to: files written, writes that failed, save files kept
// aside as unusable. Reset at the start of a run.
struct SaveFigures {
  int64_t written = 0, failed = 0, setAside = 0;
  // Saves were tried and not one reached the disk: the run's progress is lost.
  bool AllFailed() const { return failed > 0 && written == 0; }
};
SaveFigures ReadSaveFigures();
void ResetSaveFigures();

// The loading screen while the boot scene shows it; showing is false otherwise.
struct LoadingScreen {
  bool showing = false;
  float fill = 0;    // the bar, 0 to 1
  std::string text;  // the percentage text
};
LoadingScreen ReadLoadingScreen();

// --- Advertising ---

// Turns the forced interstitials on, as the debug panel's test button does.
void StartForcedInterstitials();
// Reads remote configuration values from a file now (the window's key); false with *error.
bool ReloadRemoteConfig(const std::string& path, std::string* error);

// A full-screen ad covering the game, for the front-ends to draw (and the bot to wait out).
struct AdOnScreen {
  std::string kind;  // "interstitial", "rewarded", "appOpen"
  float length = 0;
  float elapsed = 0;
};
std::optional<AdOnScreen> AdShowing();
// The viewer's close button: a rewarded ad closed before its end earns nothing.
void CloseAd();
// The banner strip, when it shows.
struct BannerOnScreen {
  bool top = false;
  glm::vec4 color{0.0f, 0.0f, 0.0f, 1.0f};
};
std::optional<BannerOnScreen> BannerShowing();
// The countdown overlay of the forced interstitial is a widget tree of its own ("CountDown"),
// drawn like the rest of the overlay.

// What the ad network did, per kind, for the report.
struct AdKindFigures {
  std::string kind;
  uint64_t requests = 0, fills = 0, shows = 0, failures = 0, rewards = 0;
  double revenue = 0;
};
std::vector<AdKindFigures> AdFigures();
// Interstitials asked for at level changes, and those the loop gate let through.
struct GateFigures {
  int asked = 0;
  int shown = 0;
};
GateFigures LevelChangeInterstitials();

// What the publisher's reporting SDK recorded on the Java side (every call with its Java types,
// the messages posted with their fields, the credentials masked), as JSON text; empty when
// there is no JVM.
std::string PublisherRecord();

// --- The running level, read-only ---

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
  int price = 0;       // items the next level costs, by the row's own price rule
  int shownPrice = 0;  // the price the row offers now (for the level it last showed)
  bool atMax = true;   // no further level (or no price to pay one with)
  // The row's buttons when they show and can be pressed; nullptr otherwise.
  eng::Button* coinUp = nullptr;
  eng::Button* adsUp = nullptr;
};

class LevelView {
 public:
  explicit LevelView(eng::Engine& engine);
  ~LevelView();
  LevelView(const LevelView&) = delete;
  LevelView& operator=(const LevelView&) = delete;

  // Gathers the level's components again if a scene was loaded since the last call.
  void Sync();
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
  // The move speed the level's rule gives at an upgrade level.
  static float MoveSpeedFor(int level);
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
  // with every purchase. Cheap enough for every frame.
  int64_t PaidTotal() const;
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
  // Changes whenever something worth waiting for happened: an item picked up or paid, a
  // purchase, an upgrade, a scene load.
  uint64_t ProgressSignature() const;

  // The screen point of a widget's rectangle centre.
  static glm::vec2 CenterOf(const eng::RectTransform& rect);
  // Where a zone lies (its trigger volume's footprint).
  const Place& PlaceOf(const eng::Component& zone) const;

 private:
  struct Parts;
  void Gather();

  eng::Engine& engine_;
  int loadedToken_ = 0;
  bool dirty_ = true;
  uint64_t saveLookupAt_ = 0;
  mutable std::unordered_map<const eng::Component*, Place> places_;
  double loadedAt_ = 0.0;
  uint64_t sceneSerial_ = 0;
  std::string sceneName_;
  // The gathered components, by handle.
  std::unique_ptr<Parts> parts_;
};

}  // namespace game
