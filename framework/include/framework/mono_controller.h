#pragma once
#include "engine/component.h"
#include "framework/action.h"

// The update hub's component: runs the per-frame callbacks registered by plain objects, and hosts
// their timed routines.
class MonoController : public eng::Component {
 public:
  void AddUpdateEvent(Action<> action);
  void RemoveUpdateEvent(const Action<>& action);

  void Update() override;

  ActionList<> updateEvent;

 protected:
  void Start() override;
};
