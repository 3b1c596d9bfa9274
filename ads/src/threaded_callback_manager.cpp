/*
 * Carries callbacks from any thread to the main loop: AddCallback queues them under a lock, and
 * the registered instance runs them in its Update. The first component to wake becomes that
 * instance and persists across scenes; a later one destroys its own object.
 */
#include "ads/threaded_callback_manager.h"

#include <exception>
#include <utility>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"

void ThreadedCallbackManager::AddCallback(Callback callback) {
  if (!callback) return;
  std::lock_guard<std::mutex> guard(lockObject);
  callbackQueue.push_back(std::move(callback));
}

size_t ThreadedCallbackManager::Pending() {
  std::lock_guard<std::mutex> guard(lockObject);
  return callbackQueue.size();
}

void ThreadedCallbackManager::Awake() {
  if (!instance) {
    instance = this;
    eng::Engine::Get().DontDestroyOnLoad(&gameObject());
  } else if (instance.get() != this) {
    eng::Object::Destroy(&gameObject());
  }
}

void ThreadedCallbackManager::Update() {
  if (instance.get() != this) return;
  {
    // The lock covers only the move, so a running callback can call AddCallback without deadlock;
    // what it adds waits for the next Update.
    std::lock_guard<std::mutex> guard(lockObject);
    for (Callback& c : callbackQueue) executedCallbacks.push_back(std::move(c));
    callbackQueue.clear();
  }
  // Moved out first: a callback that ends the engine (or this component) cannot disturb the walk.
  std::vector<Callback> running;
  running.swap(executedCallbacks);
  for (Callback& c : running) {
    // Caught one by one, so a callback that throws does not stop those behind it.
    try {
      c();
    } catch (const std::exception& e) {
      eng::Log::Error("a main-thread callback failed: {}", e.what());
    } catch (...) {
      eng::Log::Error("a main-thread callback failed");
    }
  }
}
