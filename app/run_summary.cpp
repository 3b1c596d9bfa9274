/*
 * Builds, as one string, the text a finished run leaves on the terminal: time played, a line for
 * each level, the money total, then hints on the save folder and on watching the game. Nothing is
 * printed here; the caller gets the text back.
 */
#include "run_summary.h"

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>

namespace app {

namespace {

// ~/… for a folder under the home folder: shorter, and what the user would type.
std::string Tidy(const std::string& dir) {
  const char* home = std::getenv("HOME");
  if (home && *home) {
    const std::string h = std::filesystem::path(home).lexically_normal().string();
    if (dir == h) return "~";
    // The slash must follow the home path directly, so with a home of /home/me, /home/me/save
    // becomes ~/save while /home/menu/save stays whole. The strict size test keeps dir[h.size()]
    // on a real character.
    if (dir.size() > h.size() && dir.compare(0, h.size(), h) == 0 && dir[h.size()] == '/')
      return "~" + dir.substr(h.size());
  }
  return dir;
}

}  // namespace

std::string RunSummary(const SimReport& report, const std::string& dataDir, const std::string& binary) {
  std::string out = "\n";
  out += fmt::format("Played {:.0f} s of game time in {:.1f} s", report.gameTime, report.wallSeconds);
  if (report.adSeconds > 0)
    out += fmt::format(" ({:.0f} s more went under full-screen ads, where game time stands still)", report.adSeconds);
  out += ".\n";
  // Counts items of money, not dollars, from player and staff over the levels: 25 items come out
  // as $2500 below.
  int64_t paid = 0;
  for (const bot::LevelRecord& level : report.levels) {
    paid += level.playerPaid + level.staffPaid;
    out += fmt::format("  {}: {}, {} of {} bought", level.scene, level.complete ? "complete" : "playing", level.bought(),
                       level.purchasables);
    if (!level.staffHires.empty())
      out += fmt::format(", {} helper{}", level.staffHires.size(), level.staffHires.size() == 1 ? "" : "s");
    out += "\n";
  }
  if (report.levels.empty()) out += fmt::format("  still in {}\n", report.scene.empty() ? "the boot scene" : report.scene);
  // An item of money is shown as $100 on screen.
  out += fmt::format("  money paid into the pay zones: ${}\n", paid * 100);
  out += fmt::format("Saved in {}: the next run continues from there (delete it, or give --data-dir, to start over).\n",
                     Tidy(dataDir));
  // `binary` fills both placeholders; the second gains a "-play" suffix, so ./game also yields
  // ./game-play.
  out += fmt::format("To watch the game, run it with a display (`{} play`), or in a virtual one:\n"
                     "  xvfb-run -a {}-play play --bot --screenshot shot.png --after 60 --quit\n",
                     binary, binary);
  return out;
}

}  // namespace app
