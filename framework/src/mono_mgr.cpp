/*
 * Forwards per-frame callbacks and timed routines to one MonoController component, fetching it
 * through Hub() on each call.
 */
#include "framework/mono_mgr.h"

#include <utility>

#include "engine/game_object.h"

namespace {

// Leaves the object non-persistent: MonoController arranges that in its own Start.
MonoController* CreateHub() {
  auto* go = eng::GameObject::Create("MonoController");
  return go->AddComponent<MonoController>();
}

}  // namespace

MonoMgr::MonoMgr() : monoController(CreateHub()) {}

MonoController& MonoMgr::Hub() {
  if (!monoController) monoController = CreateHub();
  return *monoController;
}

void MonoMgr::AddUpdateEvent(Action<> action) { Hub().AddUpdateEvent(std::move(action)); }

void MonoMgr::RemoveUpdateEvent(const Action<>& action) { Hub().RemoveUpdateEvent(action); }

eng::RoutineHandle MonoMgr::StartRoutine(eng::Routine routine) { return Hub().StartRoutine(std::move(routine)); }

// The name must have been defined on the current hub; after a hub was replaced, DefineRoutine has
// to be called again first.
eng::RoutineHandle MonoMgr::StartRoutine(std::string_view name) { return Hub().StartRoutine(name); }

void MonoMgr::DefineRoutine(std::string_view name, std::function<eng::Routine()> factory) {
  Hub().DefineRoutine(name, std::move(factory));
}

void MonoMgr::StopRoutine(eng::RoutineHandle handle) { Hub().StopRoutine(handle); }

void MonoMgr::StopRoutine(std::string_view name) { Hub().StopRoutine(name); }
