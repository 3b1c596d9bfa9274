#pragma once
#include <functional>

#include "engine/component.h"
#include "engine/routine.h"

// Delayed calls in game time, hosted by a "_DelayProcessor" object of the active scene: a scene
// change takes the host and every call still waiting on it away.
class DelayProcessor : public eng::Component {
 public:
  // Calls action (when it is set) after `time` seconds of game time, never inside this call.
  static void DelayProcess(float time, std::function<void()> action);

  void DelayProcessFunc(float time, std::function<void()> action);
  eng::Routine IDelayProcess(float time, std::function<void()> action);
};
