#pragma once
// Where the bot's time goes, over the last few minutes of play: walking, picking items up,
// paying, or waiting for money to appear; how fast money goes into pay zones; and how full the
// piles stand. The upgrade behaviour weighs an upgrade by it: while the piles stand full the
// bot is what holds the level up, and a faster walk is worth what the walking costs; while they
// stand empty the generators are, and a coin level is worth what they make.
#include <cstdint>

namespace bot {

class TimeUse {
 public:
  enum class Kind { Walking, Picking, Paying, Waiting };

  // Older time counts less: its weight halves every this many seconds.
  static constexpr float kHalfLife = 90.0f;

  void Add(Kind kind, float seconds);
  void Paid(float items) { paid_ += items; }
  // How full the generators' piles are (0 empty .. 1 at capacity), seen over `seconds`. Full
  // piles wait for the bot; empty ones keep the bot waiting.
  void PileFill(float fill, float seconds);
  // A pay trip began; `full` when the stack was full.
  void PayTrip(bool full);
  void Reset() { *this = TimeUse{}; }

  float total() const { return total_; }
  float Share(Kind kind) const;
  // Items paid into zones per second.
  float payRate() const { return total_ > 0 ? paid_ / total_ : 0.0f; }
  float pileFill() const { return fillTime_ > 0 ? fill_ / fillTime_ : 0.0f; }
  // The fraction of pay trips that set out with a full stack.
  float fullTrips() const { return trips_ > 0 ? fullTrips_ / trips_ : 0.0f; }

 private:
  void Decay(float seconds);
  float spent_[4] = {0, 0, 0, 0};
  float total_ = 0.0f;
  float paid_ = 0.0f;
  float trips_ = 0.0f;
  float fullTrips_ = 0.0f;
  float fill_ = 0.0f;
  float fillTime_ = 0.0f;
};

}  // namespace bot
