#pragma once
// Ends a bot run that has stopped getting anywhere: while work is left (an open pay zone, a
// screen to click through), some sign of progress (an item picked up or paid, a purchase, a new
// scene) must come at least once per `limitSeconds` of game time.
#include <cstdint>

namespace bot {

class StallDetector {
 public:
  explicit StallDetector(double limitSeconds) : limit_(limitSeconds) {}

  // After each frame. True from the frame the run counts as stalled.
  bool Observe(double now, uint64_t progressSignature, bool workLeft);
  bool stalled() const { return stalled_; }
  // Game time of the last sign of progress.
  double lastProgress() const { return lastProgress_; }
  double limit() const { return limit_; }

 private:
  double limit_;
  bool started_ = false;
  uint64_t signature_ = 0;
  double lastProgress_ = 0.0;
  bool stalled_ = false;
};

}  // namespace bot
