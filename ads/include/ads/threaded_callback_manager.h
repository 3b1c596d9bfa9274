#pragma once
// Hands callbacks from any thread to the main thread: AddCallback appends under one lock; the
// registered component's frame update moves the queue out under that lock and runs the
// callbacks outside it, in the order they took the lock. A callback handed in while the
// callbacks run (by one of them, or by another thread) runs on the next frame. Each runs once;
// one that throws is logged and the others still run.
#include <functional>
#include <mutex>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"

class ThreadedCallbackManager : public eng::Component {
 public:
  using Callback = std::function<void()>;

  // Any thread; returns at once. An empty callback is not queued.
  static void AddCallback(Callback callback);
  // Callbacks waiting for the next frame update (tests).
  static size_t Pending();

  void Awake() override;
  void Update() override;

 private:
  static inline eng::Ref<ThreadedCallbackManager> instance;
  static inline std::mutex lockObject;
  static inline std::vector<Callback> callbackQueue;
  // Main thread only.
  static inline std::vector<Callback> executedCallbacks;
};
