/*
 * Appends events to a capped buffer; the quiet check comes first, so muted events never count as
 * dropped.
 */
#include "framework/level_events.h"

#include "engine/log.h"

LevelEvents::LevelEvents() { events_.reserve(kReserved); }

void LevelEvents::Raise(const LevelEvent& event) {
  if (quiet_ > 0) return;
  if (events_.size() >= kMaxPerFrame) {
    ++dropped_;
    if (!warned_) {
      warned_ = true;
      eng::Log::Warning("level events: more than {} in one frame; the rest are dropped (is the buffer cleared "
                        "after each frame?)",
                        kMaxPerFrame);
    }
    return;
  }
  events_.push_back(event);
  ++raisedTotal_;
}

void LevelEvents::Clear() {
  events_.clear();
  // warned_ stays set, so a later overflow is counted but not logged again.
  dropped_ = 0;
}
