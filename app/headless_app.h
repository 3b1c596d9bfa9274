#pragma once
// The headless front-end: no window, a fixed frame time, as fast as the machine goes. With the
// bot it plays the game through the pointer, and its report says when each purchase was made.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app_options.h"
#include "game/game.h"
#include "bot/level_recorder.h"
#include "engine/scene.h"
#include "game/game.h"

namespace app {

struct SimOptions {
  enum class Until {
    Seconds,        // run `seconds` of game time
    LevelComplete,  // run until `levels` levels are complete (bounded by `seconds` when given)
  };

  double seconds = 10.0;            // simulated time to run, at the fixed frame time
  bool secondsGiven = false;        // with Until::LevelComplete, `seconds` is a bound only then
  float frameTime = 1.0f / 60.0f;   // unscaled length of every frame
  bool bot = false;                 // play with the bot
  bool skipBoot = false;            // go to the saved level at once, without the loading screen
  bool botUpgrades = true;          // the bot buys upgrades
  bool botStaff = true;             // hired helpers among them
  bool botAds = false;              // the bot takes the upgrade rows' ad buttons when it cannot pay
  Until until = Until::Seconds;
  int levels = 1;                   // levels to complete with Until::LevelComplete
  // Game seconds a bot may go without any progress while work is left before the run counts as
  // stalled; 0 switches the check off.
  double stallSeconds = 120.0;
  std::string sampleLevelFile;      // play this sample level instead of the build list
  std::string reportFile;           // also write the report here, as JSON
  std::optional<bool> progress;     // the progress line: forced on or off; default: when stderr is a terminal
  // Tests: the scenes to play instead of the build list.
  std::vector<eng::SceneDef> scenes;
  // Tests: run at start-up, before the first scene, where the boot scene creates the service
  // layers' persistent objects (an ads manager stand-in, for instance).
  std::function<void()> startUp;

  // How long a level-complete run may go when no bound is given: far beyond any level's play.
  static constexpr double kDefaultLevelBound = 4.0 * 3600.0;
};

struct SimReport {
  enum class Outcome {
    TimeUp,          // the requested game time was simulated
    LevelsComplete,  // the requested levels were completed
    NotComplete,     // the time bound came first, or no further level could be played
    Stalled,         // the bot stopped making progress
    GameQuit,        // the game asked to quit
    LoadFailed,      // a level file could not be read
  };

  uint64_t frames = 0;
  float frameTime = 0;
  double gameTime = 0;     // the engine's game time at the end (scaled by the time scale)
  double wallSeconds = 0;  // real time spent stepping
  double startUpMs = 0;    // from the launch to the end of the first frame; 0: not measured
  std::string scene;       // active scene at the end
  bool quitByGame = false; // the game asked to quit before the time was up

  Outcome outcome = Outcome::TimeUp;
  bool bot = false;
  int levelsWanted = 0;  // with a level-complete run
  std::vector<bot::LevelRecord> levels;
  uint64_t digest = 0;   // the economy's state at the end (BotWorld::Digest)
  uint64_t detours = 0;  // the bot's detours around obstacles
  uint64_t upgrades = 0; // upgrade levels gained while the bot had the panel open (money or ads)
  uint64_t adButtonTaps = 0;  // ad buttons the bot tapped (not ads watched: see `rewarded`)
  // What the ad network did, per ad kind, and how long full-screen ads covered the game:
  // `adSeconds` of frame time, during which `gameTimeUnderAds` of game time passed (none, as the
  // game stands still under an ad).
  std::vector<game::AdKindFigures> adKinds;
  double adSeconds = 0;
  double gameTimeUnderAds = 0;
  game::GateFigures levelChangeInterstitials;
  game::RewardFigures rewarded;
  std::string message;   // why the run stopped when it failed (stall, load error)
  // The publisher's reporting SDK's record on the Java side, read after the quit (JSON text,
  // credentials masked); empty without a JVM.
  std::string publisher;
  // When the boot screen's bar first showed 30 %, 98 % and full, and when the game scene took
  // over, in seconds of game time; empty when it did not happen (or the boot was skipped).
  struct BootTimeline {
    bool loadingScreen = false;  // the run started behind the loading screen
    std::optional<double> bar30, bar98, bar100, gameScene;
  } boot;
  // The debug panel's clocks at the end.
  game::DebugClocks debug;
  // What the saves came to, the quit's save included.
  game::SaveFigures saves;

  // How many times faster than real time the frames ran.
  double SpeedUp() const;
  // The lines `stackyard sim` prints.
  std::string Format() const;
  // The same as JSON.
  std::string Json() const;
  // 0 when the run did what was asked; 2 load failure, 3 stall, 4 levels not completed, 5 the
  // run saved nothing: every save it tried failed.
  int ExitCode() const;
  static const char* OutcomeName(Outcome o);
};

class HeadlessApp {
 public:
  HeadlessApp(AppOptions options, SimOptions sim);

  // Frames needed to cover `seconds` at `frameTime`; a partial last frame counts as one.
  static uint64_t FramesFor(double seconds, float frameTime);

  // Builds an engine, enters the first scene, steps the frames, then sends the quit event.
  SimReport Run();
  // Writes the report's JSON atomically; false (with a message on stderr) on failure.
  static bool WriteReport(const SimReport& report, const std::string& path);

 private:
  AppOptions options_;
  SimOptions sim_;
};

}  // namespace app
