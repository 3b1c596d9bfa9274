// stackyard: the command line. `play` (the default) opens the window; `sim` runs headless.
// Built twice: as `stackyard`, which runs `sim` itself and hands `play` to the window front-end
// binary (window_front_end.h), and as that front-end, which runs both in-process.
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "balance_command.h"
#include "check_level_command.h"
#include "engine/log.h"
#include "engine/number_locale.h"
#include "engine/services.h"
#include "gameplay/price_scale.h"
#include "headless_app.h"
#include "launch_clock.h"
#include "option_checks.h"
#include "run_summary.h"
#include "window_app.h"
#include "window_front_end.h"

namespace {
// The longest time an option may name: 115 days, far beyond any run, and small enough that a
// count of frames or a clock built from it stays exact.
constexpr double kMaxSeconds = 1e7;
}  // namespace

// Declares every option against locals, parses once, then runs exactly one command. The locals
// have to outlive cli.parse, because CLI11 keeps references to them and writes the values there.
// An option error gives 1; otherwise the exit code is that of the command that ran.
int main(int argc, char** argv) {
  app::LaunchClock::Begin();
  CLI::App cli{"Stackyard: a 3D idle game of carrying and building.", "stackyard"};
  cli.set_version_flag("--version", "stackyard " STACKYARD_VERSION, "Print the version and exit");
  // At most one subcommand may be named, so the parsed() tests further down cannot compete. None
  // at all is accepted too, and falls past those tests to the window.
  cli.require_subcommand(0, 1);
  // Global options may also follow the subcommand: `stackyard sim --seed 7`.
  cli.fallthrough();
  cli.footer(
      "Environment: STACKYARD_VIXO_APP_ID, STACKYARD_VIXO_APP_KEY and STACKYARD_VIXO_APP_SECRET are the\n"
      "publisher's credentials (never logged); STACKYARD_JVM_LIBRARY names the libjvm.so to load and\n"
      "STACKYARD_JAVA_CLASSPATH adds to the JVM's class path.");

  app::AppOptions options;
  // Read into a local and copied to the options only when --seed was on the command line. A given
  // 0 therefore still counts as a seed, while leaving the option out keeps the default of
  // AppOptions.
  uint64_t seed = 0;
  cli.add_option("--data-dir", options.dataDir,
                 "Directory for saves and preferences (default: $STACKYARD_DATA_DIR, else "
                 "$XDG_DATA_HOME/stackyard or ~/.local/share/stackyard)")
      ->check(app::NonEmpty("a directory"));
  auto* seedOption = cli.add_option("--seed", seed, "Seed of the game's random source")->check(app::Uint64Number());
  cli.add_option("--log-file", options.logFile, "Append the log to this file as well (keeps the log on in a release build)")
      ->check(app::NonEmpty("a file"));
  cli.add_flag("--verbose", options.verbose, "Keep the log on in a release build (release builds turn it off once the loading screen shows)");
  cli.add_flag("--debug-panel", options.debugPanel, "Show the debug panel's opening button in a release build too");
  cli.add_option("--ads-profile", options.adsProfile,
                 "The simulated ad network's profile (JSON); default: assets/ads_profile.json")
      ->check(app::NonEmpty("a file"));
  cli.add_option("--remote-config", options.remoteConfig,
                 "Remote configuration values to apply at start (JSON object of key: value)")
      ->check(app::NonEmpty("a file"));
  // The negative switches (noAds here, noUpgrades and noStaff for the bot) are read as plain flags
  // and inverted after the parse, so leaving one out means the feature is on.
  bool noAds = false;
  cli.add_flag("--no-ads", noAds, "Run without the ads layer");
  cli.add_option("--price-scale", options.priceScale,
                 "Multiply every price of every level (areas, nodes, upgrades) by this factor")
      ->capture_default_str()
      ->check(app::NumberIn(kMinPriceScale, kMaxPriceScale));
  cli.add_option("--level-file", options.levelFiles,
                 "Play this level file in place of the shipped file of the level it names (may be given once per level)")
      ->check(CLI::ExistingFile);

  app::WindowOptions window;
  // Stays text until the window is about to open. The default has to be set before
  // capture_default_str below, which copies the current value into the help.
  std::string windowSize = "540x960";
  auto* play = cli.add_subcommand("play", "Open the game window (the default)");
  play->add_option("--window", windowSize, "Window size as WIDTHxHEIGHT")
      ->capture_default_str()
      ->check(CLI::Validator(
          [](std::string& s) {
            // A CLI11 validator accepts with an empty string and refuses with any other, which
            // becomes the error message. Only the form is tested here; the parsed size is thrown
            // away and worked out again before the window opens.
            return app::WindowSize::Parse(s) ? std::string{}
                                                : "expected WIDTHxHEIGHT, e.g. 540x960";
          },
          "WIDTHxHEIGHT"));
  play->add_flag("--fullscreen", window.fullscreen, "Fill the screen");
  play->add_option("--quit-after", window.quitAfter, "Close the window after this many seconds")
      ->check(app::NumberIn(0, kMaxSeconds));
  auto* screenshot = play->add_option("--screenshot", window.screenshotPath,
                                      "Write a PNG of the window to FILE (see --after), then go on")
                         ->check(app::NonEmpty("a file"));
  // With needs, --after without --screenshot is a parse error instead of a value that silently
  // does nothing. The default does not count as giving the option, so a plain `play` passes.
  play->add_option("--after", window.screenshotAfter, "Seconds of game time before the screenshot")
      ->capture_default_str()
      ->check(app::NumberIn(0, kMaxSeconds))
      ->needs(screenshot);
  play->add_flag("--quit", window.quitAfterScreenshot, "Close the window once the screenshot is written")
      ->needs(screenshot);
  auto* benchFrames = play->add_option("--bench-frames", window.benchFrames,
                                       "Run N frames without the frame cap, print the mean and 99th-percentile "
                                       "frame time and the frames per second, then close")
                          ->check(app::WholeIn(1, app::kMaxBenchFrames));
  play->add_option("--bench-items", window.benchItems,
                   "Before the benchmark's frames, buy every area and lay N items on the piles (in a scratch "
                   "data directory unless one is given)")
      ->check(app::WholeIn(1, app::kMaxBenchItems))
      ->needs(benchFrames);
  // "X,Z" or "X,Z,YAW": two or three numbers, nothing else.
  auto parsePlace = [](const std::string& text) -> std::optional<glm::vec3> {
    // Holds the numbers read so far, three at most; returning nullopt at any point refuses the
    // whole text.
    std::vector<float> v;
    size_t at = 0;
    // Each turn takes the text up to the next comma: "3,-10,180" gives "3", "-10" and "180". A
    // trailing comma, as in "3,-10,", leads to one more turn with an empty part, which is refused.
    for (;;) {
      const size_t comma = text.find(',', at);
      const std::string part = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
      char* end = nullptr;
      const float f = std::strtof(part.c_str(), &end);
      // The empty part needs its own test, since strtof consumes nothing there and the end pointer
      // would still match. "3m" fails on the end pointer, "nan" and an overflowing "1e99" on
      // isfinite, and a fourth number on the size, which is tested before it is added.
      if (part.empty() || end != part.c_str() + part.size() || !std::isfinite(f) || v.size() == 3) return std::nullopt;
      v.push_back(f);
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
    if (v.size() < 2) return std::nullopt;
    // The third component carries the yaw, not a coordinate: "3,-10" becomes (3, -10, 0) and
    // "3,-10,180" becomes (3, -10, 180).
    return glm::vec3(v[0], v[1], v.size() == 3 ? v[2] : 0.0f);
  };
  std::string place;
  play->add_option("--place", place,
                   "Before the first frame, stand the player at X,Z (world units) facing YAW degrees (0: away "
                   "from the camera), e.g. 3,-10 or 3,-10,180 (in a scratch data directory unless one is given)")
      ->check(CLI::Validator(
          [&](std::string& s) { return parsePlace(s) ? std::string{} : "expected X,Z or X,Z,YAW, e.g. 3,-10,180"; },
          "X,Z[,YAW]"));
  play->add_option("--carry", window.carry,
                   "Before the first frame, put N money items on the player's stack (in a scratch data directory "
                   "unless one is given)")
      ->check(CLI::PositiveNumber);
  play->add_flag("--open-all", window.openAll,
                 "Before the first frame, buy every area of the level (in a scratch data directory unless one is "
                 "given)");
  play->add_flag("--bot", window.bot, "Let the bot play in the window (the mouse is ignored)");
  play->add_option("--sample-level", window.sampleLevel,
                   "Play a sample level file (loose prefabs of the carrying loop) instead of the game")
      ->check(CLI::ExistingFile);

  app::SimOptions sim;
  auto* simCommand = cli.add_subcommand("sim", "Run the game headless, as fast as the machine goes");
  // A command's own help lists its own options only; say which others it takes.
  const std::string globalOptions =
      "Options for every command, before or after it: --data-dir DIR, --seed N, --log-file FILE, --verbose,\n"
      "--debug-panel, --ads-profile FILE, --remote-config FILE, --no-ads (`stackyard --help` explains them).";
  simCommand->footer(globalOptions);
  play->footer(globalOptions);
  simCommand->add_option("--seconds", sim.seconds, "Seconds of game time to simulate")
      ->capture_default_str()
      ->check(app::NumberIn(0, kMaxSeconds));
  // The lower bound keeps the frame time above zero, so that every frame moves the clock, and also
  // limits the frame count: 1e7 seconds in steps of 0.0001 are 1e11 frames, too many for 32 bits
  // but exact in a double.
  simCommand->add_option("--frame-time", sim.frameTime, "Fixed frame time in seconds")
      ->capture_default_str()
      ->check(app::NumberIn(0.0001, 0.25));
  // IsMember lets only the two listed words through, so after the parse a single comparison with
  // "level-complete" settles the mode.
  std::string until = "seconds";
  // Two flags for three cases: on, off, or neither, which leaves sim.progress at its own default.
  // The excludes below makes giving both a parse error.
  bool progressOn = false, progressOff = false;
  // The option is kept so that the bot's other switches can name it in needs; without --bot they
  // are refused.
  auto* botFlag = simCommand->add_flag("--bot", sim.bot, "Play with the bot, through the pointer");
  simCommand->add_flag("--skip-boot", sim.skipBoot,
                       "Go to the saved level at once instead of through the loading screen (about 5 s of game time)");
  bool noUpgrades = false;
  simCommand->add_flag("--no-bot-upgrades", noUpgrades, "The bot leaves the upgrade zone alone")->needs(botFlag);
  bool noStaff = false;
  simCommand->add_flag("--no-bot-staff", noStaff, "The bot buys upgrades but never hires helpers (the staff row)")
      ->needs(botFlag);
  simCommand->add_flag("--bot-ads", sim.botAds, "The bot takes an upgrade's ad button when it cannot pay")
      ->needs(botFlag);
  simCommand->add_option("--until", until,
                         "seconds: run --seconds of game time; level-complete: run until --levels levels are "
                         "complete (a level is complete when its next-level screen opens; the bot clicks through "
                         "the earlier ones; --seconds, when given, bounds the run)")
      ->capture_default_str()
      ->check(CLI::IsMember({"seconds", "level-complete"}));
  simCommand->add_option("--levels", sim.levels, "Levels to complete with --until level-complete")
      ->capture_default_str()
      ->check(app::WholeIn(1, app::kMaxLevels));
  simCommand->add_option("--report", sim.reportFile, "Also write the report to this file, as JSON (its folder is made)");
  bool summary = false;
  simCommand->add_flag("--summary", summary,
                       "Print a short summary (time played, levels, money, where the save is, how to watch) "
                       "in place of the report");
  auto* progressFlag =
      simCommand->add_flag("--progress", progressOn, "Draw the progress line even when stderr is not a terminal");
  simCommand->add_flag("--no-progress", progressOff, "Never draw the progress line")->excludes(progressFlag);
  simCommand->add_option("--stall-seconds", sim.stallSeconds,
                         "End a bot run that makes no progress for this many game seconds (0: never)")
      ->capture_default_str()
      ->check(app::NumberIn(0, kMaxSeconds));
  simCommand->add_option("--sample-level", sim.sampleLevelFile, "Play this sample level file instead of the game")
      ->check(CLI::ExistingFile);

  // Both are built with the parser in hand and asked afterwards whether they were parsed, so they
  // have to exist before cli.parse runs and stay alive until their Run.
  app::BalanceCommand balance(cli);
  app::CheckLevelCommand checkLevel(cli);

  try {
    cli.parse(argc, argv);
    // The validator has already accepted this text, so parsePlace gives a value here. Without
    // --place the string is empty and window.place is left as it was.
    if (!place.empty()) window.place = parsePlace(place);
  } catch (const CLI::ParseError& e) {
    // --help and --version end here too, with 0; every bad option with 1.
    return cli.exit(e) == 0 ? 0 : 1;
  }
#if !STACKYARD_WINDOW_IN_PROCESS
  // The command line is checked; the front-end parses the same one again.
  if (!simCommand->parsed() && !balance.parsed() && !checkLevel.parsed()) return app::WindowFrontEnd::Exec(argc, argv);
#endif
  // After parsing, so option values are read the same in every locale.
  eng::InstallUserNumberLocale();

  // The count tells a given seed from the initial 0; comparing the value could not.
  if (seedOption->count() > 0) options.seed = seed;
  options.ads = !noAds;
  // An empty name skips SetFile altogether. This comes after the hand-over to the front-end, so
  // only the process that really runs the command opens the file.
  if (!options.logFile.empty() && !eng::Log::SetFile(options.logFile)) {
    fmt::print(stderr, "stackyard: cannot open the log file {}\n", options.logFile);
    return 1;
  }

  if (balance.parsed()) return balance.Run();
  if (checkLevel.parsed()) return checkLevel.Run(options);

  if (simCommand->parsed()) {
    // --seconds has a default, so its value cannot show whether it was asked for. A level-complete
    // run needs to know, because there the time limits the run only when it was given.
    sim.secondsGiven = simCommand->count("--seconds") > 0;
    if (until == "level-complete") {
      // This cannot be a needs on --until, since only one of its two values depends on the bot: a
      // run by seconds may go without one.
      if (!sim.bot) {
        fmt::print(stderr, "stackyard: --until level-complete needs --bot: nobody else plays a headless run\n");
        return 1;
      }
      sim.until = app::SimOptions::Until::LevelComplete;
    }
    sim.botUpgrades = !noUpgrades;
    sim.botStaff = !noStaff;
    // Two separate tests instead of one assignment, so that with neither flag the default
    // survives.
    if (progressOn) sim.progress = true;
    if (progressOff) sim.progress = false;
    // The HeadlessApp is a temporary and is destroyed at the end of this statement, before the
    // report is printed or written.
    app::SimReport report = app::HeadlessApp(options, sim).Run();
    if (summary)
      fmt::print("{}", app::RunSummary(report, eng::Services::ResolveDataDir(options.dataDir), argc > 0 ? argv[0] : "stackyard"));
    else
      fmt::print("{}", report.Format());
    // The message goes to stderr, which keeps standard output to the report or summary alone when
    // it is piped.
    if (!report.message.empty()) fmt::print(stderr, "stackyard: {}\n", report.message);
    // A report file that cannot be written turns the exit code into 1, whatever the run itself
    // would have returned. The text has been printed by then, so the result is not lost.
    if (!sim.reportFile.empty() && !app::HeadlessApp::WriteReport(report, sim.reportFile)) return 1;
    return report.ExitCode();
  }

#if STACKYARD_WINDOW_IN_PROCESS
  // Tested before WindowApp is built, so a session without a display ends with a hint and 1
  // instead of a failure while the window opens.
  if (!app::WindowFrontEnd::HaveDisplay()) {
    fmt::print(stderr, "{}", app::WindowFrontEnd::NoDisplayHint(argc > 0 ? argv[0] : nullptr));
    return 1;
  }
  // Used without a test for a value: a size from the command line has passed the same Parse in the
  // validator, and otherwise this is the default. A changed default has to remain a text that
  // Parse accepts.
  auto size = app::WindowSize::Parse(windowSize);
  window.width = size->width;
  window.height = size->height;
  return app::WindowApp(options, window).Run();
#endif
}
