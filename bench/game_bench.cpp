// Frame cost of a real level in steady play: World 0 as the window draws it (every layer's part
// of the level installed by the game), every area bought and 1,000 items lying on the
// generators' piles, the player standing still. Reports heap allocations per frame as
// "allocs/frame".
#include <benchmark/benchmark.h>

#include <filesystem>

#include "alloc_counter.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "game/game.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Installs the game, steps into World 0 and fills its piles up to `items` in all; returns the
// number of active trigger volumes in the scene.
size_t PrepareWorld(eng::Engine& e, int items) {
  std::string error;
  if (!game::Install(e, {}, &error)) {
    eng::Log::Error("{}", error);
    return 0;
  }
  e.LoadNow(0);
  game::FillPiles(e, items);
  size_t triggers = 0;
  for (auto* c : e.FindObjectsOfType<eng::Collider>()) triggers += c->isTrigger() ? 1 : 0;
  return triggers;
}

void BM_World0SteadyFrame(benchmark::State& state) {
  eng::Log::SetEnabled(false);
  eng::EngineConfig config;
  config.dataDir = (std::filesystem::temp_directory_path() / "stackyard-game-bench").string();
  std::filesystem::remove_all(config.dataDir);
  {
    eng::Engine e(config);
    size_t triggers = PrepareWorld(e, static_cast<int>(state.range(0)));
    CountedLoop(state, "allocs/frame", [&] { e.Step(kDt); });
    state.counters["triggers"] = static_cast<double>(triggers);
    state.counters["objects"] = static_cast<double>(e.allObjects().size());
  }
  eng::Log::SetEnabled(true);
}
BENCHMARK(BM_World0SteadyFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
