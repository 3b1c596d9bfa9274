/*
 * Moves a game-time mark forward on frames that show progress, and latches a stall once a check
 * finds that mark too old.
 */
#include "bot/stall_detector.h"

namespace bot {

bool StallDetector::IsProgress(LevelEventKind kind) {
  switch (kind) {
    case LevelEventKind::ItemPicked:
    case LevelEventKind::ItemPaid:
    case LevelEventKind::AreaBought:
    case LevelEventKind::NodeFinished:
    case LevelEventKind::LevelFinished:
    case LevelEventKind::UpgradeBought:
    case LevelEventKind::HelperHired: return true;
    // Piles filling, ads and the guide go on by themselves, nobody getting anywhere.
    case LevelEventKind::ItemMade:
    case LevelEventKind::AdShown:
    case LevelEventKind::AdClosed:
    case LevelEventKind::GuideStepDone: return false;
  }
  return false;
}

void StallDetector::Read(const game::Frame& frame) {
  bool progress = frame.sceneLoaded;
  for (const LevelEvent& e : frame.events) progress = progress || IsProgress(e.kind);
  if (progress) lastProgress_ = frame.time;
}

bool StallDetector::Check(double now, bool workLeft) {
  // The first check, and any with no work left, restarts the clock, so time before it never
  // counts.
  if (!started_ || !workLeft) {
    started_ = true;
    lastProgress_ = now;
  }
  // With a limit of 60 and progress last at 100, a check at 160 stalls; a limit of zero or less
  // turns this off.
  if (!stalled_ && limit_ > 0 && now - lastProgress_ >= limit_) stalled_ = true;
  return stalled_;
}

}  // namespace bot
