#pragma once
// The game session each front-end owns (headless, window, web): it installs the game, advances
// it one frame at a time the same way for all of them, and tells what is on screen.
//
// A frame (Session::Advance):
//   1. the frame's input: the bot's pointer (SetInput), unless a full-screen ad covers the game
//      (nobody can touch it then); a player's pointer reaches the engine by itself;
//   2. Engine::Step: input, physics steps, updates, routines, late updates, tweens, destroys, a
//      scene load; the game's components append what happens to the level's event stream;
//   3. the readers, in this order: the bot's view, the effects and sounds (AddEffects), then
//      the front-end's own readers (AddReader) in the order added; each sees the whole frame;
//   4. the event stream is cleared for the next frame.
// Nothing else in a front-end steps the engine.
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
#include "game/frame.h"
#include "game/level_view.h"

namespace eng {
class AudioMixer;
class Button;
class Component;
class Engine;
class RectTransform;
struct Widget;
}  // namespace eng

namespace game {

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

// Installs the scenes to play (Session::Install calls it): the game's build list (Boot, World 0, World 1 from the level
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

// The game's levels: how many there are and the shipped file of each (the reader of a level
// file is in level_files.h).
int GameLevelCount();
std::string GameLevelFile(int level);
// Benchmarks and the window's --bench-items: steps the scene on into the level (past a boot
// screen), buys every area and lays `items` items on the generators' piles, round-robin, as if
// nobody had collected for a long while. Returns the number of items lying on the piles then.
// `steps` advances the game the given number of frames (Session::FillPiles passes its own).
int FillPiles(eng::Engine& engine, int items, const std::function<void(int frames)>& steps);

// The window's --place, --carry and --open-all, for designers and screenshot tests: steps the
// game on into a level scene (past a boot screen and the game scene) and sets it up. Buys every
// area and opens every node when `openAll`, stands the player at `place` (x, z, yaw in degrees)
// with the camera on it, and puts `carry` money items on the player's stack, landed. False when
// no level came up.
struct Staging {
  std::optional<glm::vec3> place;
  int carry = 0;
  bool openAll = false;
};
bool StageLevel(eng::Engine& engine, const Staging& staging, const std::function<void(int frames)>& steps);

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
// thing, before the engine and the window are made. With holdJvm the JVM's start waits for
// eng::JavaBridge::ReleaseStart (a window's first frame shown) or the first call that needs it.
void PrepareServices(const std::string& packageIdentifier, bool holdJvm = false);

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
  // rewardEvents: reward events the network raised, repeats and other units' included.
  uint64_t requests = 0, fills = 0, shows = 0, failures = 0, rewardEvents = 0;
  double revenue = 0;
};
std::vector<AdKindFigures> AdFigures();
// Rewarded ads as the game met them: ads shown, rewards granted (at most one per shown ad), and
// reward events ignored as a repeat (or with no shown ad to pay) or as another ad unit's.
struct RewardFigures {
  uint64_t shows = 0;
  int granted = 0, duplicatesIgnored = 0, straysIgnored = 0;
};
RewardFigures RewardedAdFigures();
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

// --- The session ---

// What is on screen besides the world, for the front-ends to draw and the report to tell.
struct Status {
  std::optional<AdOnScreen> ad;          // a full-screen ad covering the game
  std::optional<BannerOnScreen> banner;  // the banner strip
  LoadingScreen loading;                 // the boot scene's loading screen
  DebugClocks clocks;                    // the advertising clocks the debug panel shows
};

class Session {
 public:
  explicit Session(eng::Engine& engine);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Installs the game's scenes (see Install above); false with the message in *error.
  bool Install(const InstallOptions& options, std::string* error);
  // Enters the first scene of the build list.
  void Start();
  // Effects and sounds in every scene from the next one loaded on (see AddEffects above); the
  // session hands them each frame's events.
  void AddEffects(eng::AudioMixer* mixer);

  // The bot, or nullptr: the player's pointer.
  void SetInput(FrameInput* input) { input_ = input; }
  // Readers are not owned; a reader must be removed (or outlive the session).
  void AddReader(FrameReader* reader);
  void RemoveReader(FrameReader* reader);

  // Runs one frame of `unscaledDeltaTime` seconds (see the frame above) and returns it as the
  // readers saw it (its events are gone by then).
  const Frame& Advance(float unscaledDeltaTime);
  // Benchmarks and the window's --bench-items: FillPiles through the session.
  int FillPiles(int items);
  // The window's --place, --carry and --open-all: StageLevel through the session.
  bool StageLevel(const Staging& staging);

  const Frame& lastFrame() const { return frame_; }
  uint64_t frames() const { return frame_.index; }
  LevelView& view() { return view_; }
  const LevelView& view() const { return view_; }
  eng::Engine& engine() { return engine_; }
  Status status() const;

 private:
  void ReadEffects(const Frame& frame);

  eng::Engine& engine_;
  LevelView view_;
  FrameInput* input_ = nullptr;
  std::vector<FrameReader*> readers_;
  Frame frame_;
  bool effects_ = false;
  bool sceneLoaded_ = false;
  int loadedToken_ = 0;
  eng::Ref<eng::Component> director_;
};

}  // namespace game
