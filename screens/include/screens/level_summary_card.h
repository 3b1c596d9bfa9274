#pragma once
// The card on the next-level screen that sums up the level just finished: how long it took,
// the money paid into its zones, the buildings standing and the helpers at work. It keeps its
// tallies from the level's events as they are read (a pay adds to the money, nothing walks the
// scene per frame) and writes its lines once, when the level is finished. Part of the effects:
// it only shows.
#include <cstdint>
#include <span>
#include <string>

#include "engine/ref.h"
#include "engine/text.h"
#include "framework/level_event.h"

class LevelManager;

namespace eng {
class GameObject;
}

class LevelSummaryCard {
 public:
  // The figures of a finished level, as the card shows them.
  struct Figures {
    double seconds = 0;
    int64_t itemsPaid = 0;  // a money item is 100 on every label
    int buildings = 0, areas = 0;
    int helpers = 0;
  };
  // "Time 11:02", "Money paid in $65,900", "Buildings 7 of 7", "Helpers 3".
  static std::string TimeLine(double seconds);
  static std::string MoneyLine(int64_t items);
  static std::string BuildingsLine(int bought, int areas);
  static std::string HelpersLine(int helpers);

  // Puts the card, hidden, on the level's next-level screen (nothing without one); `now` is the
  // level's start in game time.
  void Build(eng::GameObject& nextLevelScreen, double now);
  void Read(std::span<const LevelEvent> events, const LevelManager* level, double now);

  bool built() const { return static_cast<bool>(card_); }
  const Figures& figures() const { return figures_; }

 private:
  void Finish(const LevelManager* level, double now);

  eng::Ref<eng::GameObject> card_;
  eng::Ref<eng::Text> lines_[4];
  double startedAt_ = 0;
  Figures figures_;
};
