// Frame cost of a real level in steady play: World 0 with every area bought and 1,000 items
// lying on the generators' piles, the player standing still. Reports heap allocations per
// frame as "allocs/frame".
#include <benchmark/benchmark.h>

#include <filesystem>

#include "alloc_counter.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "gameplay/area_controller.h"
#include "gameplay/build_list.h"
#include "gameplay/level_manager.h"
#include "gameplay/money_area_controller.h"
#include "gameplay/money_creater.h"
#include "gameplay/node_controller.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Builds World 0, buys every area and fills the piles round-robin up to `items` in all; returns
// the number of active trigger volumes in the scene.
size_t PrepareWorld(eng::Engine& e, int items) {
  std::string error;
  auto list = MakeGameBuildList(&error);
  if (!list) {
    eng::Log::Error("{}", error);
    return 0;
  }
  e.SetBuildList(std::move(*list));
  e.LoadNow(1);
  for (int i = 0; i < 5; ++i) e.Step(kDt);
  std::vector<MoneyCreater*> creaters;
  for (auto& node : LevelManager::Instance()->nodeControllers)
    for (auto& area : node->areas) {
      area->InitUnlock();
      creaters.push_back(area->moneyArea->moneyCreater.get());
    }
  for (MoneyCreater* c : creaters) c->max = items;  // room for the whole pile
  for (int n = 0; n < items; ++n) creaters[static_cast<size_t>(n) % creaters.size()]->CreatMoney();
  // Full piles: the generators wait, as they do once nobody collects.
  for (MoneyCreater* c : creaters) c->max = static_cast<int32_t>(c->moneyStack.size());
  for (int i = 0; i < 5; ++i) e.Step(kDt);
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
