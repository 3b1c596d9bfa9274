#pragma once
// The simulator's progress line on stderr: game time, the level, money carried, areas bought.
// Redrawn in place at most ten times per wall second; checking whether a redraw is due costs a
// counter most frames, so the line does not slow the run it reports on.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace app {

struct ProgressStatus {
  double gameTime = 0.0;
  double runTime = 0.0;     // frames stepped times the frame time: game time plus the time ads held still
  double targetTime = 0.0;  // the run's bound on runTime; 0 when it runs until levels are done
  std::string scene;
  int carried = 0;
  int carryLimit = 0;
  int bought = 0;  // in the current level
  int purchasables = 0;
  int levelsDone = 0;
  int levelsWanted = 0;  // 0 when the run is bounded by time
  std::string doing;
};

class ProgressBar {
 public:
  static constexpr std::chrono::milliseconds kRedrawEvery{100};

  ProgressBar(std::FILE* out, bool enabled);

  // Whether stderr is a terminal (the default for drawing the line).
  static bool StderrIsTerminal();

  // True when a redraw is due; call Draw then.
  bool Due();
  void Draw(const ProgressStatus& status);
  // Ends the line, so that what follows starts on a fresh one.
  void Finish();

  // The text of the line, without control characters.
  static std::string Line(const ProgressStatus& status);
  bool enabled() const { return enabled_; }

 private:
  std::FILE* out_;
  bool enabled_;
  bool drawn_ = false;
  uint32_t counter_ = 0;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace app
