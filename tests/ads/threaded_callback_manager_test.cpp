// The main-thread callback queue: every callback once, on the main thread, at the next frame,
// in each producer's order; the tsan build of this file runs in CI.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "../framework/framework_fixture.h"
#include "ads/threaded_callback_manager.h"
#include "engine/game_object.h"

namespace {

class CallbackQueueTest : public fwtest::EngineTest {
 protected:
  CallbackQueueTest() {
    UseScenes();
    eng::GameObject::Create("ThreadedCallbackManager")->AddComponent<ThreadedCallbackManager>();
  }
};

TEST_F(CallbackQueueTest, EightProducersOfAHundredThousandEachRunOnceInTheirOrderOnTheMainThread) {
  constexpr int kProducers = 8;
  constexpr int kEach = 100000;
  const std::thread::id main = std::this_thread::get_id();
  // Main-thread state only: a callback that ran elsewhere would race here under tsan.
  std::vector<int> next(kProducers, 0);
  int outOfOrder = 0, offMain = 0, total = 0;
  std::atomic<int> running{kProducers};
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p)
    producers.emplace_back([&, p] {
      for (int i = 0; i < kEach; ++i)
        ThreadedCallbackManager::AddCallback([&, p, i] {
          outOfOrder += next[p] != i;
          next[p] = i + 1;
          offMain += std::this_thread::get_id() != main;
          ++total;
        });
      running.fetch_sub(1);
    });
  // Frames keep running while the producers post, as the game's do.
  while (running.load() > 0) Step();
  for (std::thread& t : producers) t.join();
  Step();
  EXPECT_EQ(total, kProducers * kEach);
  EXPECT_EQ(outOfOrder, 0);
  EXPECT_EQ(offMain, 0);
  for (int p = 0; p < kProducers; ++p) EXPECT_EQ(next[p], kEach);
  Step();
  EXPECT_EQ(total, kProducers * kEach);  // none ran twice
}

TEST_F(CallbackQueueTest, ACallbackHandedInByACallbackRunsOnTheNextFrameAndAThrowDoesNotStopTheOthers) {
  std::vector<std::string> ran;
  ThreadedCallbackManager::AddCallback([&] {
    ran.push_back("first");
    ThreadedCallbackManager::AddCallback([&] { ran.push_back("later"); });
  });
  ThreadedCallbackManager::AddCallback([] { throw std::runtime_error("boom"); });
  ThreadedCallbackManager::AddCallback([&] { ran.push_back("second"); });
  ThreadedCallbackManager::AddCallback({});  // not queued
  EXPECT_EQ(ThreadedCallbackManager::Pending(), 3u);
  Step();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(log.Count("a main-thread callback failed: boom"), 1);
  Step();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "later"}));
  Step();
  EXPECT_EQ(ran.size(), 3u);
}

TEST_F(CallbackQueueTest, ASecondQueueComponentRemovesItself) {
  eng::GameObject* second = eng::GameObject::Create("Second");
  second->AddComponent<ThreadedCallbackManager>();
  int runs = 0;
  ThreadedCallbackManager::AddCallback([&] { ++runs; });
  Step();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(CountObjectsNamed("Second"), 0);
}

}  // namespace
