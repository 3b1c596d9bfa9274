#pragma once
#include <functional>
#include <string_view>

#include "engine/ref.h"
#include "engine/routine.h"
#include "framework/action.h"
#include "framework/base_manager.h"
#include "framework/mono_controller.h"

// The update hub for code that is not a component: per-frame callbacks and timed routines, run by
// one MonoController on a scene object named "MonoController".
class MonoMgr : public BaseManager<MonoMgr> {
 public:
  MonoMgr();

  void AddUpdateEvent(Action<> action);
  void RemoveUpdateEvent(const Action<>& action);

  eng::RoutineHandle StartRoutine(eng::Routine routine);
  // Starts the routine registered on the hub under this name with DefineRoutine.
  eng::RoutineHandle StartRoutine(std::string_view name);
  void DefineRoutine(std::string_view name, std::function<eng::Routine()> factory);
  void StopRoutine(eng::RoutineHandle handle);
  void StopRoutine(std::string_view name);

  eng::Ref<MonoController> monoController;

 private:
  // The hub, made anew when the recorded one is gone (a scene load before its first frame, or an
  // engine that was replaced); whatever was registered on a lost hub went with it.
  MonoController& Hub();
};
