#include "bot/level_recorder.h"

namespace bot {

const LevelRecord* LevelRecorder::current() const { return inLevel_ ? &levels_.back() : nullptr; }

void LevelRecorder::AfterStep(double now) {
  justCompleted_ = false;
  world_.Sync();
  if (world_.sceneSerial() != scene_) {
    scene_ = world_.sceneSerial();
    if (inLevel_ && !levels_.back().complete) levels_.back().totalTime = now - levels_.back().startTime;
    inLevel_ = false;
    // A scene loads at the end of a frame; its level start (the replay of the save) runs in its
    // first frame, the next one. What was bought before is read after that.
    pendingStart_ = world_.hasLevel();
    return;
  }
  if (pendingStart_) {
    pendingStart_ = false;
    inLevel_ = world_.hasLevel();
    bought_.clear();
    scratch_.clear();
    paid_ = -1;
    if (inLevel_) {
      LevelRecord level;
      level.scene = world_.sceneName();
      level.startTime = world_.sceneLoadedAt();
      world_.Purchasables(details_);
      level.purchasables = static_cast<int>(details_.size());
      paid_ = world_.PaidTotal();
      for (const Purchasable& p : details_) {
        bought_.push_back(p.bought);
        scratch_.push_back(p.bought);
        if (p.bought) level.purchases.push_back({p.kind, p.node, p.area, p.name, p.cost, 0.0, true});
      }
      world_.Staff(staff_);
      for (size_t n = 0; n < staff_.size(); ++n)
        for (int i = 0; i < staff_[n].hires; ++i) level.staffHires.push_back({static_cast<int>(n), 0.0, true});
      levels_.push_back(std::move(level));
    }
  }
  if (!inLevel_) return;

  LevelRecord& level = levels_.back();
  // Every purchase is the last item paid into a zone: only then can a flag have changed.
  const int64_t paid = world_.PaidTotal();
  if (paid != paid_) {
    paid_ = paid;
    world_.BoughtFlags(scratch_);
  }
  if (scratch_ != bought_) {
    world_.Purchasables(details_);
    for (size_t i = 0; i < details_.size() && i < bought_.size(); ++i) {
      if (!bought_[i] && details_[i].bought) {
        const Purchasable& p = details_[i];
        level.purchases.push_back({p.kind, p.node, p.area, p.name, p.cost, now - level.startTime, false});
      }
    }
    bought_ = scratch_;
  }
  world_.Staff(staffScratch_);
  int64_t staffPaid = 0;
  double helperSeconds = 0.0;
  double waitingSeconds = 0.0;
  for (size_t n = 0; n < staffScratch_.size(); ++n) {
    staffPaid += staffScratch_[n].paid;
    helperSeconds += staffScratch_[n].helperSeconds;
    waitingSeconds += staffScratch_[n].waitingSeconds;
    const int before = n < staff_.size() ? staff_[n].hires : 0;
    for (int i = before; i < staffScratch_[n].hires; ++i)
      level.staffHires.push_back({static_cast<int>(n), now - level.startTime, false});
  }
  std::swap(staff_, staffScratch_);
  // Helpers pay through the same zones as the player; what they did not pay, the player did.
  if (!level.complete) {
    level.staffPaid = staffPaid;
    level.playerPaid = paid - staffPaid;
    level.helperSeconds = helperSeconds;
    level.waitingSeconds = waitingSeconds;
  }
  if (!level.complete && now - level.startTime >= static_cast<double>(level.money.size()) * LevelRecord::kMoneySampleSeconds)
    level.money.push_back({now - level.startTime, level.playerPaid, level.staffPaid});
  if (!level.complete && world_.LevelComplete()) {
    level.complete = true;
    level.totalTime = now - level.startTime;
    level.money.push_back({level.totalTime, level.playerPaid, level.staffPaid});
    ++completed_;
    justCompleted_ = true;
  }
}

void LevelRecorder::Finish(double now) {
  if (inLevel_ && !levels_.back().complete) levels_.back().totalTime = now - levels_.back().startTime;
}

}  // namespace bot
