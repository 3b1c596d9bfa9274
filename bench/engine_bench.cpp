// Frame-cost benchmarks of the engine core. Heap allocations per timed frame are reported as
// "allocs/frame" (see alloc_counter.h), so steady-state frames can be shown to allocate nothing.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "alloc_counter.h"
#include "engine/engine.h"
#include "engine/time.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

class Idle : public eng::Component {};

class Ticker : public eng::Component {
 public:
  float acc = 0;
  void Update() override { acc += eng::Time::deltaTime(); }
};

class Waiter : public eng::Component {
 public:
  int resumes = 0;
  void Start() override { StartRoutine(Loop()); }
  eng::Routine Loop() {
    for (;;) {
      ++resumes;
      co_await eng::NextFrame{};
    }
  }
};

eng::EngineConfig BenchConfig() {
  eng::EngineConfig c;
  c.dataDir = (std::filesystem::temp_directory_path() / "stackyard-bench").string();
  return c;
}

// Steps warm-up frames, then times frames and reports heap allocations per timed frame.
void RunFrames(benchmark::State& state, eng::Engine& e) {
  for (int i = 0; i < 10; ++i) e.Step(kDt);
  CountedLoop(state, "allocs/frame", [&] { e.Step(kDt); });
}

void BM_EmptyFrame(benchmark::State& state) {
  eng::Engine e(BenchConfig());
  RunFrames(state, e);
}
BENCHMARK(BM_EmptyFrame);

// Objects whose components have no per-frame hook must add (next to) nothing to a frame.
void BM_IdleObjects(benchmark::State& state) {
  eng::Engine e(BenchConfig());
  for (int64_t i = 0; i < state.range(0); ++i) eng::GameObject::Create("idle")->AddComponent<Idle>();
  RunFrames(state, e);
}
BENCHMARK(BM_IdleObjects)->Arg(10000);

void BM_UpdateComponents(benchmark::State& state) {
  eng::Engine e(BenchConfig());
  for (int64_t i = 0; i < state.range(0); ++i) eng::GameObject::Create("tick")->AddComponent<Ticker>();
  RunFrames(state, e);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdateComponents)->Arg(1000);

void BM_RoutinesWaitingNextFrame(benchmark::State& state) {
  eng::Engine e(BenchConfig());
  for (int64_t i = 0; i < state.range(0); ++i) eng::GameObject::Create("wait")->AddComponent<Waiter>();
  RunFrames(state, e);
}
BENCHMARK(BM_RoutinesWaitingNextFrame)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
