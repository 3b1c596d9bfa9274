/*
 * Keeps sums that halve every `kHalfLife` seconds of recorded time, so the ratios taken from them
 * favour recent play.
 */
#include "bot/time_use.h"

#include <cmath>

namespace bot {

void TimeUse::Decay(float seconds) {
  const float keep = std::exp2(-seconds / kHalfLife);
  for (float& s : spent_) s *= keep;
  total_ *= keep;
  paid_ *= keep;
  trips_ *= keep;
  fullTrips_ *= keep;
}

void TimeUse::Add(Kind kind, float seconds) {
  if (!(seconds > 0)) return;
  // Older time fades first: 90 s of walking, then 90 s of paying, leaves 45 of 135, a walking
  // share of 1/3.
  Decay(seconds);
  spent_[static_cast<int>(kind)] += seconds;
  total_ += seconds;
}

void TimeUse::PileFill(float fill, float seconds) {
  if (!(seconds > 0)) return;
  const float keep = std::exp2(-seconds / kHalfLife);
  fill_ = fill_ * keep + fill * seconds;
  fillTime_ = fillTime_ * keep + seconds;
}

void TimeUse::PayTrip(bool full) {
  trips_ += 1.0f;
  if (full) fullTrips_ += 1.0f;
}

float TimeUse::Share(Kind kind) const { return total_ > 0 ? spent_[static_cast<int>(kind)] / total_ : 0.0f; }

}  // namespace bot
