#pragma once
#include <functional>
#include <string>

#include "engine/routine.h"
#include "framework/base_manager.h"

// Scene loading for plain objects.
class SceneMgr : public BaseManager<SceneMgr> {
 public:
  // Requests the load (carried out at the end of the frame), then calls fun in this same call.
  void LoadScene(const std::string& name, const std::function<void()>& fun);
  // Runs Load(name) on the update hub, which survives the switch the load brings.
  void LoadScenceAsy(const std::string& name);
  // The load routine (not started): publishes the load's progress each frame until it is done.
  eng::Routine Load(std::string name);
};
