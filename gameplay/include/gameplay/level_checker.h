#pragma once
// A designer's check of a level file, beyond what the reader refuses: every problem, each with
// its JSON path, rather than the reader's first one alone. It reads the file with the game's own
// reader; when the reader stops on a value, that value is taken out and the file read again, so
// the problems after it are found too (unknown keys, bad values). A file the reader accepts is
// then looked at as a level:
//   - a price of 0 where a player pays (a node's base of its staff and coin upgrades, the
//     upgrade rows' base prices): the upgrade would be free;
//   - a generator whose pile or pick-up zone is off the ground (above or below it, or beyond
//     its edges);
//   - zones whose footprints overlap (pay zones, next-node zones, pick-up zones, starter spots
//     and the upgrade zone), apart from an area's pay zone and its own pick-up zone, which share
//     a spot by design, and a node's next-node zones and its areas' pay zones, which are never
//     there at once;
//   - zones the player cannot walk to from the start: the ground is laid out in cells of
//     kCellSize, cells the character cannot stand on (solid models, the fence, beyond the
//     ground) are taken out, and the cells reachable from the player's start are found, with
//     the models shown while each node is the open one (its own and the earlier nodes' open
//     models and area buildings, the later nodes' closed models); a zone is reached when a
//     reachable cell lies in its footprint. A ground of more than kMaxCells cells (250 x 250)
//     is not walked.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "gameplay/level_def.h"

struct LevelProblem {
  std::string pointer;  // JSON pointer of the value, "" for the whole file
  std::string message;  // "file: /path: what", as the reader words it
};

class LevelChecker {
 public:
  static constexpr float kCellSize = 0.25f;
  static constexpr double kMaxCells = 1.0e6;

  // Checks the file at `path`; `def` gets the level when the reader accepts the file.
  static std::vector<LevelProblem> CheckFile(const std::string& path, std::optional<LevelDef>* def = nullptr);
  // The same for a document already parsed; `file` names it in the messages.
  static std::vector<LevelProblem> Check(nlohmann::json doc, const std::string& file, std::optional<LevelDef>* def = nullptr);
  // The level checks alone, on a level the reader accepted.
  static std::vector<LevelProblem> CheckLevel(const LevelDef& def, const std::string& file);
};
