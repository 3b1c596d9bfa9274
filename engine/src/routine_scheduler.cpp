/*
 * Takes over the frames of started routines and resumes them as their waits end. Slots hold the
 * state and order_ holds the start order; an ended routine is only marked dead, and the sweep at
 * the end of RunAll drops it from both. Any resume may start or stop routines, so slot pointers
 * are looked up again after it.
 */
#include "routine_scheduler.h"

#include "engine/component.h"

namespace eng {

RoutineScheduler::RoutineScheduler() {
  slots_.Reserve(256);
  order_.reserve(256);
  // A few of each small frame size: the cool-downs and short waits that start with play.
  ReserveRoutineFrames(8);
}

RoutineScheduler::~RoutineScheduler() {
  for (const SlotId& id : order_)
    if (Slot* s = slots_.Get(id); s && s->h) s->h.destroy();
}

void RoutineScheduler::Kill(Slot& s) {
  s.dead = true;
  sweep_ = true;
  // A frame cannot be destroyed while its code is executing, so a routine that stops itself is
  // left to Start or to the sweep. Clearing h keeps them from destroying the frame twice.
  if (!s.running && s.h) {
    s.h.destroy();
    s.h = {};
  }
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine r, std::string_view name) {
  const SlotId id = slots_.Insert();
  order_.push_back(id);
  Slot* s = &slots_.at(id.index);
  s->owner = owner;
  s->ownerHandle = owner->handle();
  s->name.assign(name.data(), name.size());
  s->h = r.release();

  // Runs at once up to its first wait; it may start others, which moves the slots.
  s->running = true;
  Routine::handle_type h = s->h;
  h.resume();
  s = &slots_.at(id.index);
  s->running = false;
  // running is already false here, so Kill frees the frame at once; the test below is for a
  // routine that was stopped during its own first run.
  if (h.done()) Kill(*s);
  if (s->dead && s->h) {
    s->h.destroy();
    s->h = {};
  }
  return RoutineHandle{id};
}

void RoutineScheduler::Stop(RoutineHandle h) {
  if (Slot* s = slots_.Get(h.id); s && !s->dead) Kill(*s);
}

void RoutineScheduler::StopNamed(const Component* owner, std::string_view name) {
  for (const SlotId& id : order_) {
    Slot& s = slots_.at(id.index);
    // An ended owner's address may since belong to a new component; the handle check keeps the two
    // apart.
    if (s.owner == owner && !s.dead && s.name == name && HandleTable::Alive(s.ownerHandle)) Kill(s);
  }
}

void RoutineScheduler::StopAllOf(const Component* owner) {
  for (const SlotId& id : order_) {
    Slot& s = slots_.at(id.index);
    if (s.owner == owner && !s.dead && HandleTable::Alive(s.ownerHandle)) Kill(s);
  }
}

bool RoutineScheduler::Running(RoutineHandle h) const {
  const Slot* s = slots_.Get(h.id);
  return s && !s->dead;
}

float RoutineScheduler::Value(RoutineHandle h) const {
  const Slot* s = slots_.Get(h.id);
  return s && !s->dead && s->h ? s->h.promise().current : 0.0f;
}

size_t RoutineScheduler::count() const {
  size_t n = 0;
  for (const SlotId& id : order_) n += slots_.Get(id)->dead ? 0 : 1;
  return n;
}

void RoutineScheduler::RunAll(uint64_t frame, float deltaTime, float unscaledDeltaTime) {
  const size_t n = order_.size();
  for (size_t i = 0; i < n; ++i) {
    // Copied out, since a routine started during resume() can make order_ reallocate.
    const uint32_t index = order_[i].index;
    Slot* s = &slots_.at(index);
    if (s->dead) continue;
    if (!HandleTable::Alive(s->ownerHandle)) {
      s->dead = true;
      sweep_ = true;
      continue;
    }
    WaitState& w = s->h.promise().wait;
    // A wait set in frame 10 is first looked at in frame 11, so the time step of frame 10 is not
    // taken off a Seconds wait.
    if (w.setFrame >= frame) continue;  // began waiting this frame
    bool ready = false;
    switch (w.kind) {
      case WaitKind::None:
      case WaitKind::NextFrame:
        ready = true;
        break;
      case WaitKind::Frames:
        ready = --w.frames <= 0;
        break;
      case WaitKind::Seconds:
        w.remaining -= deltaTime;
        ready = w.remaining <= 0;
        break;
      case WaitKind::RealSeconds:
        w.remaining -= unscaledDeltaTime;
        ready = w.remaining <= 0;
        break;
      case WaitKind::Until:
        ready = !w.until || w.until();
        break;
    }
    if (!ready) continue;
    // Cleared before resuming, because the routine writes its next wait into this same record.
    w.kind = WaitKind::None;
    w.until = nullptr;
    s->running = true;
    Routine::handle_type h = s->h;
    h.resume();
    s = &slots_.at(index);  // the routine may have started others, which moves the slots
    s->running = false;
    if (h.done()) {
      s->dead = true;
      sweep_ = true;
    }
  }
  if (!sweep_) return;  // nothing ended: the order stands as it is
  // Reset before the frames go: destroying one runs the destructors of its locals, and a Stop made
  // there must count for the next sweep.
  sweep_ = false;
  // Compact, keeping start order; spent slots go back to the map for reuse.
  size_t out = 0;
  // Covers the whole list, past n, since routines started during this call may have ended too.
  // With B dead, A B C becomes A C.
  for (size_t i = 0; i < order_.size(); ++i) {
    Slot& s = slots_.at(order_[i].index);
    if (s.dead) {
      if (s.h) s.h.destroy();
      s.h = {};
      slots_.Erase(order_[i].index);
    } else {
      order_[out++] = order_[i];
    }
  }
  order_.resize(out);
}

}  // namespace eng
