#pragma once
// Follows the levels being played, frame by frame, for the simulator's report: when each level
// started, when each of its areas, nodes or loose pay zones was bought, who carried the money,
// and when the level was complete. It learns all of it from the frames' events; only at a
// level's start does it read the level (what it sells, what a restart brought back). It works
// the same whether the bot or anyone else plays.
#include <cstdint>
#include <string>
#include <vector>

#include "bot/bot_world.h"
#include "game/frame.h"

namespace bot {

struct PurchaseRecord {
  Purchasable::Kind kind = Purchasable::Kind::Zone;
  int node = -1;
  int area = -1;
  std::string name;
  int cost = 0;
  double time = 0.0;      // game seconds since the level started
  bool restored = false;  // bought in an earlier run (replayed from the save at the start)
};

// A helper hired: when (game seconds since the level started) and for which node.
struct StaffHireRecord {
  int node = -1;
  double time = 0.0;
  bool restored = false;  // hired in an earlier run (brought back by the saved staff level)
};

// What the level's pay zones had taken by a moment of its play (game seconds since its start).
struct MoneySample {
  double time = 0.0;
  int64_t playerPaid = 0;
  int64_t staffPaid = 0;
};

struct LevelRecord {
  // How often the money taken is sampled, in game seconds of the level.
  static constexpr double kMoneySampleSeconds = 10.0;

  std::string scene;
  double startTime = 0.0;  // game time of the level's first frame
  bool complete = false;
  double totalTime = 0.0;  // game seconds from the start to completion (or to the end of the run)
  int purchasables = 0;    // how many things the level sells
  std::vector<PurchaseRecord> purchases;  // in the order they were bought
  std::vector<StaffHireRecord> staffHires;  // in the order they were hired
  // Money items paid into the level's pay zones by its helpers, and by the player (the rest).
  int64_t staffPaid = 0;
  int64_t playerPaid = 0;
  // Those two over the level's play: a sample every kMoneySampleSeconds and one at completion.
  std::vector<MoneySample> money;
  // Game seconds of every helper in the level, summed, and the part of them with nothing to do.
  double helperSeconds = 0.0;
  double waitingSeconds = 0.0;
  // The waiting part of the helpers' time, 0 to 1 (0 without helpers).
  double waitingShare() const { return helperSeconds > 0.0 ? waitingSeconds / helperSeconds : 0.0; }
  // The helpers' share of what the zones took, 0 to 1 (0 when nothing was paid).
  double staffShare() const {
    const int64_t all = staffPaid + playerPaid;
    return all > 0 ? static_cast<double>(staffPaid) / static_cast<double>(all) : 0.0;
  }
  int bought() const { return static_cast<int>(purchases.size()); }
  // The memory the record holds, itself included: a long run keeps one per level for its
  // report, and a check of the game's memory over many levels takes it out of the count.
  size_t bytes() const;
};

class LevelRecorder : public game::FrameReader {
 public:
  explicit LevelRecorder(BotWorld& world) : world_(world) {}

  // After each frame.
  void Read(const game::Frame& frame) override;
  // Closes the open level's time at the end of the run.
  void Finish(double now);

  const std::vector<LevelRecord>& levels() const { return levels_; }
  // Hands the records over at the end of the run (the recorder is left without them).
  std::vector<LevelRecord> TakeLevels() { return std::move(levels_); }
  // Levels completed during the run.
  int completed() const { return completed_; }
  // The level being played, if any.
  const LevelRecord* current() const;
  // The frame that just ended completed a level.
  bool justCompleted() const { return justCompleted_; }

 private:
  BotWorld& world_;
  uint64_t scene_ = 0;
  bool inLevel_ = false;
  bool pendingStart_ = false;
  void StartLevel();
  // The helpers' time so far, summed over them: they keep it themselves, so it is read when a
  // level ends, not every frame.
  void CountHelperTime(LevelRecord& level);
  void Bought(const LevelEvent& event, Purchasable::Kind kind, double now);
  // A level left keeps its record to the end of the run: without the room its lists grew.
  static void Compact(LevelRecord& level);

  std::vector<LevelRecord> levels_;
  std::vector<Purchasable> details_;  // what the level sells, read at its start
  std::vector<game::NodeStaff> staff_;
  int completed_ = 0;
  bool justCompleted_ = false;
};

}  // namespace bot
