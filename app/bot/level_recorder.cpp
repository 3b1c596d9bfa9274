/*
 * Builds a history of each level played from the frames' events, with times counted from the
 * level's start. Read takes one frame at a time: a scene change closes the old record, the next
 * call opens the new one through StartLevel, and later calls add purchases, hires, payments and
 * money samples until the level completes. Finish closes a level that the run leaves unfinished.
 * The list of purchasables taken at the start, details_, is what later events are matched against.
 */
#include "bot/level_recorder.h"

namespace bot {

size_t LevelRecord::bytes() const {
  // A short string sits in the object's own buffer, already counted by sizeof; only a longer one
  // adds its heap block, one byte over the capacity for the terminator.
  auto text = [](const std::string& s) { return s.capacity() > std::string().capacity() ? s.capacity() + 1 : 0; };
  size_t n = sizeof(LevelRecord) + text(scene) + purchases.capacity() * sizeof(PurchaseRecord) +
             staffHires.capacity() * sizeof(StaffHireRecord) + money.capacity() * sizeof(MoneySample);
  for (const PurchaseRecord& p : purchases) n += text(p.name);
  return n;
}

void LevelRecorder::Compact(LevelRecord& level) {
  level.purchases.shrink_to_fit();
  level.staffHires.shrink_to_fit();
  level.money.shrink_to_fit();
}

const LevelRecord* LevelRecorder::current() const { return inLevel_ ? &levels_.back() : nullptr; }

void LevelRecorder::StartLevel() {
  inLevel_ = world_.hasLevel();
  if (!inLevel_) return;
  LevelRecord level;
  level.scene = world_.sceneName();
  level.startTime = world_.sceneLoadedAt();
  world_.Purchasables(details_);
  level.purchasables = static_cast<int>(details_.size());
  for (const Purchasable& p : details_)
    if (p.bought) level.purchases.push_back({p.kind, p.node, p.area, p.name, p.cost, 0.0, true});
  world_.Staff(staff_);
  // Helpers restored with the save become one record each at time 0: a node with 3 hires gives
  // three.
  for (size_t n = 0; n < staff_.size(); ++n)
    for (int i = 0; i < staff_[n].hires; ++i) level.staffHires.push_back({static_cast<int>(n), 0.0, true});
  // A level restored complete is over from its start.
  if (world_.LevelComplete()) {
    level.complete = true;
    CountHelperTime(level);
    ++completed_;
    justCompleted_ = true;
  }
  levels_.push_back(std::move(level));
}

void LevelRecorder::Bought(const LevelEvent& event, Purchasable::Kind kind, double now) {
  LevelRecord& level = levels_.back();
  const void* key = event.source.get();
  // The name, area and cost come from the list read at the level's start. An event with a null
  // source records nothing.
  for (const Purchasable& p : details_)
    if (p.kind == kind && p.key == key && key != nullptr) {
      level.purchases.push_back({p.kind, p.node, p.area, p.name, p.cost, now - level.startTime, false});
      return;
    }
}

void LevelRecorder::Read(const game::Frame& frame) {
  justCompleted_ = false;
  const double now = frame.time;
  world_.Sync();
  if (world_.sceneSerial() != scene_) {
    scene_ = world_.sceneSerial();
    if (inLevel_ && !levels_.back().complete) levels_.back().totalTime = now - levels_.back().startTime;
    if (inLevel_) Compact(levels_.back());
    inLevel_ = false;
    // A scene loads at the end of a frame; its level start (the replay of the save) runs in its
    // first frame, the next one. What was bought before is read after that.
    pendingStart_ = world_.hasLevel();
    return;
  }
  if (pendingStart_) {
    pendingStart_ = false;
    StartLevel();
  }
  if (!inLevel_) return;

  LevelRecord& level = levels_.back();
  bool zonePaidUp = false;
  for (const LevelEvent& e : frame.events) {
    switch (e.kind) {
      case LevelEventKind::ItemPaid:
        if (!level.complete) (e.by == EventCarrier::Helper ? level.staffPaid : level.playerPaid) += e.amount;
        if (e.into == EventPayTarget::Zone && e.paid >= e.price) {
          Bought(e, Purchasable::Kind::Zone, now);
          zonePaidUp = true;
        }
        break;
      case LevelEventKind::AreaBought: Bought(e, Purchasable::Kind::Area, now); break;
      case LevelEventKind::NodeFinished: Bought(e, Purchasable::Kind::Node, now); break;
      case LevelEventKind::HelperHired: level.staffHires.push_back({e.node, now - level.startTime, false}); break;
      default: break;
    }
  }
  if (level.complete) return;
  // The number of samples sets when the next is due: with 3 stored it is at 3 intervals. A late
  // frame therefore does not shift the ones after it, and the first is taken at once.
  if (now - level.startTime >= static_cast<double>(level.money.size()) * LevelRecord::kMoneySampleSeconds)
    level.money.push_back({now - level.startTime, level.playerPaid, level.staffPaid});
  // A level of nodes is over when its next-level screen opens; one of loose zones when its last
  // zone is paid up.
  bool finished = false;
  for (const LevelEvent& e : frame.events) finished = finished || e.kind == LevelEventKind::LevelFinished;
  if (finished || (zonePaidUp && world_.LevelComplete())) {
    level.complete = true;
    CountHelperTime(level);
    level.totalTime = now - level.startTime;
    // A closing sample off the interval makes the curve end on the final totals.
    level.money.push_back({level.totalTime, level.playerPaid, level.staffPaid});
    ++completed_;
    justCompleted_ = true;
  }
}

void LevelRecorder::CountHelperTime(LevelRecord& level) {
  world_.Staff(staff_);
  // The sums restart from zero, so a second call replaces the first result instead of adding to
  // it.
  level.helperSeconds = 0.0;
  level.waitingSeconds = 0.0;
  for (const game::NodeStaff& n : staff_) {
    level.helperSeconds += n.helperSeconds;
    level.waitingSeconds += n.waitingSeconds;
  }
}

void LevelRecorder::Finish(double now) {
  if (!inLevel_ || levels_.back().complete) return;
  // complete stays false, so totalTime here is the time played and not a finishing time.
  levels_.back().totalTime = now - levels_.back().startTime;
  CountHelperTime(levels_.back());
}

}  // namespace bot
