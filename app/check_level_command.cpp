/*
 * Checks one level file and, if it is good, has the bot play it headless to see whether its
 * completion time falls in the band the file names. The constructor binds the command line to
 * members that Run reads, so Run must come after parsing. Run stops at the first gate that settles
 * the result: the file's problems, then the no-play flag, then the play itself, which works in a
 * scratch data folder removed before the exit code is returned.
 */
#include "check_level_command.h"

#include <stdlib.h>

#include <fmt/format.h>

#include <filesystem>

#include "game/game.h"
#include "game/sample_scenes.h"
#include "headless_app.h"
#include "progress_bar.h"

namespace app {

CheckLevelCommand::CheckLevelCommand(CLI::App& cli) {
  command_ = cli.add_subcommand(
      "check-level",
      "Check a level file (every problem with its JSON path), then play it with the bot headless and print its "
      "pacing. Exit 0 good, 2 bad file, 4 outside the file's pacing band (or not finished)");
  command_->add_option("file", file_, "The level file")->required()->check(CLI::ExistingFile);
  command_->add_flag("--no-play", noPlay_, "Only check the file; do not play it");
}

int CheckLevelCommand::Run(const AppOptions& global) {
  std::optional<LevelDef> def;
  const std::vector<std::string> problems = game::CheckLevelFile(file_, &def);
  for (const std::string& p : problems) fmt::print("{}\n", p);
  // A missing definition counts as a bad file even with an empty problem list, because def is
  // dereferenced below without another test.
  if (!problems.empty() || !def) {
    fmt::print("{}: {} problem{}\n", file_, problems.size(), problems.size() == 1 ? "" : "s");
    return kBadFile;
  }
  fmt::print("{}: no problems found\n", file_);
  if (noPlay_) return kGood;

  // A scratch data folder: the check starts from a new player at the file's level and leaves
  // nothing behind.
  std::string pattern = (std::filesystem::temp_directory_path() / "stackyard-check-XXXXXX").string();
  // mkdtemp overwrites the X characters in place, so pattern holds the real folder name only after
  // this call; dataDir is copied from it afterwards.
  if (!mkdtemp(pattern.data())) {
    fmt::print(stderr, "stackyard: cannot make a scratch folder in {}\n", std::filesystem::temp_directory_path().string());
    return 1;
  }
  const std::string dataDir = pattern;
  AppOptions options = global;
  options.dataDir = dataDir;
  // A fixed seed keeps repeated checks comparable, and the messages below dereference the seed, so
  // it must be set by here.
  if (!options.seed) options.seed = 1;
  options.levelFiles.push_back(file_);
  SimOptions sim;
  sim.bot = true;
  sim.skipBoot = true;
  sim.until = SimOptions::Until::LevelComplete;
  sim.levels = 1;
  sim.frameTime = frameTime_;
  sim.progress = ProgressBar::StderrIsTerminal();
  std::string error;
  int code = kGood;
  // For a level number of 0 or less no start save is written, and the game begins with an empty
  // data folder.
  if (def->level > 0 && !game::WriteLevelStartSave(dataDir, def->level, &error)) {
    fmt::print(stderr, "stackyard: {}\n", error);
    code = 1;
  } else {
    const SimReport report = HeadlessApp(options, sim).Run();
    const PacingTargetDef& band = def->pacingTarget;
    const std::string target =
        band.given() ? fmt::format("target {:g}-{:g} min", band.minMinutes, band.maxMinutes) : "no target band";
    if (report.outcome != SimReport::Outcome::LevelsComplete || report.levels.empty()) {
      fmt::print("pacing: {} not finished by the bot (seed {}): {}; {}\n", def->SceneName(), *options.seed,
                 report.message.empty() ? SimReport::OutcomeName(report.outcome) : report.message, target);
      code = kOutsideBand;
    } else {
      const bot::LevelRecord& level = report.levels.front();
      const double minutes = level.totalTime / 60.0;
      const bool inside = band.Contains(minutes);
      fmt::print("pacing: {} complete in {:.2f} min of play (seed {}, {} of {} bought, helpers carried {:.1f} %); {}{}\n",
                 def->SceneName(), minutes, *options.seed, level.bought(), level.purchasables,
                 100.0 * level.staffShare(), target, band.given() ? (inside ? ": inside" : ": OUTSIDE") : "");
      for (const bot::PurchaseRecord& p : level.purchases)
        if (!p.restored) fmt::print("  {:7.2f} min  {} (price {})\n", p.time / 60.0, p.name, p.cost);
      code = inside ? kGood : kOutsideBand;
    }
  }
  // With an error code the removal does not throw, so a leftover folder cannot replace the result
  // of the check.
  std::error_code ec;
  std::filesystem::remove_all(dataDir, ec);
  return code;
}

}  // namespace app
