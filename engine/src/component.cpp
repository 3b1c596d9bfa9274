/*
 * Gives components their access to the engine: enabling and sleeping, routines, and methods that
 * can be called by name after a delay. Changes to the enabled or sleeping state are passed to the
 * engine, which keeps the per-frame hook lists in step. Named routines and methods share one
 * table, and a delayed call is itself a routine, so it follows the same rules for starting and
 * stopping.
 */
#include "engine/component.h"

#include "block_pool.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"

namespace eng {

Component::~Component() = default;

// Ids start at 1.
uint32_t NextComponentTypeId() {
  static uint32_t next = 0;
  return ++next;
}

void* Component::operator new(std::size_t size) { return ObjectStoragePool().Allocate(size); }
void Component::operator delete(void* p, std::size_t size) { ObjectStoragePool().Free(p, size); }

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view t) const { return gameObject_->CompareTag(t); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && !pendingDestroy_ && gameObject_->activeInHierarchy();
}

void Component::set_enabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  // A zero serial means the first-frame hook has not run yet, so there is no list entry to
  // correct.
  if (hookSerial_ != 0) Engine::Get().Relist(this);
  // Before Awake, or while the object is inactive, only the flag changes; the engine calls
  // OnEnable on activation if it is still set.
  if (!awoken_ || !gameObject_->activeInHierarchy() || pendingDestroy_) return;
  if (e) {
    OnEnable();
    Engine::Get().QueueStart(this);  // the first-frame hook waits for the first enable
  } else {
    OnDisable();
  }
}

// Unlike disabling, sleeping calls no OnDisable and leaves routines alone; it only keeps the frame
// hooks from running.
void Component::Sleep() {
  if (sleeping_) return;
  sleeping_ = true;
  if (hookSerial_ != 0) Engine::Get().Relist(this);
}

void Component::Wake() {
  if (!sleeping_) return;
  sleeping_ = false;
  if (hookSerial_ != 0) Engine::Get().Relist(this);
}

RoutineHandle Component::StartRoutine(Routine r, std::string_view name) {
  return Engine::Get().StartRoutine(this, std::move(r), name);
}

// The result points into named_, so a later definition that grows the table can invalidate it.
const Component::Named* Component::FindNamed(std::string_view n) const {
  for (const Named& e : named_)
    if (e.name == n) return &e;
  return nullptr;
}

RoutineHandle Component::StartRoutine(std::string_view name) {
  const Named* n = FindNamed(name);
  // An entry may exist with only a method under this name, so the routine is tested too.
  if (!n || !n->routine) {
    Log::Error("routine '{}' is not defined on '{}'", name, gameObject_->name());
    return {};
  }
  return StartRoutine(n->routine(), name);
}

void Component::StopRoutine(RoutineHandle h) { Engine::Get().StopRoutine(h); }
void Component::StopRoutine(std::string_view name) { Engine::Get().StopRoutinesNamed(this, name); }
void Component::StopAllRoutines() { Engine::Get().StopRoutinesOf(this); }
bool Component::IsRoutineRunning(RoutineHandle h) const { return Engine::Get().RoutineRunning(h); }
float Component::RoutineValue(RoutineHandle h) const { return Engine::Get().RoutineValue(h); }

void Component::DefineRoutine(std::string_view name, std::function<Routine()> factory) {
  for (Named& e : named_)
    if (e.name == name) {
      e.routine = std::move(factory);
      return;
    }
  named_.push_back({std::string(name), std::move(factory), {}});
}

void Component::DefineMethod(std::string_view name, std::function<void()> method) {
  for (Named& e : named_)
    if (e.name == name) {
      e.method = std::move(method);
      return;
    }
  named_.push_back({std::string(name), {}, std::move(method)});
}

namespace {
// fn is taken by value so that it lives in the coroutine through the wait, even if the name is
// redefined meanwhile.
Routine InvokeAfter(std::function<void()> fn, float delay) {
  co_await Seconds{delay};
  fn();
}
}  // namespace

void Component::Invoke(std::string_view method, float delaySeconds) {
  const Named* n = FindNamed(method);
  if (!n || !n->method) {
    Log::Error("method '{}' is not defined on '{}'", method, gameObject_->name());
    return;
  }
  // The prefix keeps a delayed call apart from a routine of the same name: "Spawn" is stored as
  // "invoke:Spawn". CancelInvoke must build the same key.
  std::string key = "invoke:";
  key += method;
  Engine::Get().StartRoutine(this, InvokeAfter(n->method, delaySeconds), key);
}

void Component::CancelInvoke(std::string_view method) {
  std::string key = "invoke:";
  key += method;
  Engine::Get().StopRoutinesNamed(this, key);
}

}  // namespace eng
