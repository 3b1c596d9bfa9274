/*
 * Runs a callback once after a delay, as a routine on a scene-root object that later calls find
 * and share.
 */
#include "framework/delay_processor.h"

#include <utility>

#include "engine/game_object.h"
#include "framework/common_tools.h"

void DelayProcessor::DelayProcess(float time, std::function<void()> action) {
  eng::GameObject* host = CommonTools::FindSceneRoot("_DelayProcessor");
  if (host == nullptr) host = eng::GameObject::Create("_DelayProcessor");
  auto* processor = host->GetComponent<DelayProcessor>();
  if (processor == nullptr) processor = host->AddComponent<DelayProcessor>();
  processor->DelayProcessFunc(time, std::move(action));
}

void DelayProcessor::DelayProcessFunc(float time, std::function<void()> action) {
  StartRoutine(IDelayProcess(time, std::move(action)));
}

// Both parameters are taken by value: they live in the coroutine's frame while it waits, after the
// caller has returned.
eng::Routine DelayProcessor::IDelayProcess(float time, std::function<void()> action) {
  co_await eng::Seconds{time};
  if (action) action();
}
