#pragma once
// Ends a bot run that has stopped getting anywhere: while work is left (an open pay zone, a
// screen to click through), some sign of progress (an item picked up or paid, a purchase, an
// upgrade, a helper hired, a new scene) must come at least once per `limitSeconds` of game time.
// The signs are the frames' events.
#include <cstdint>

#include "game/frame.h"

namespace bot {

class StallDetector : public game::FrameReader {
 public:
  explicit StallDetector(double limitSeconds) : limit_(limitSeconds) {}

  // After each frame: notes its signs of progress.
  void Read(const game::Frame& frame) override;
  // Whenever the run wants to know. True from the check the run counts as stalled.
  bool Check(double now, bool workLeft);
  bool stalled() const { return stalled_; }
  // Game time of the last sign of progress.
  double lastProgress() const { return lastProgress_; }
  double limit() const { return limit_; }

  // Whether an event is a sign of progress.
  static bool IsProgress(LevelEventKind kind);

 private:
  double limit_;
  bool started_ = false;
  double lastProgress_ = 0.0;
  bool stalled_ = false;
};

}  // namespace bot
