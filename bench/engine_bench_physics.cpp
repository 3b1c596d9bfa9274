// Physics benchmarks: a trigger step with one moving collider among 50 trigger volumes (with
// and without 1,000 static colliders lying around), and a character controller move among
// those colliders. The allocation counter lives in engine_bench.cpp.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <vector>

#include "alloc_counter.h"
#include "engine/character_controller.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/physics.h"


namespace {

class StayCounter : public eng::Component {
 public:
  int64_t stays = 0;
  void OnTriggerStay(eng::Collider& other) override { stays += other.CompareTag("Player") ? 1 : 0; }
};

eng::EngineConfig PhysicsBenchConfig() {
  eng::EngineConfig c;
  c.dataDir = (std::filesystem::temp_directory_path() / "stackyard-bench").string();
  return c;
}

// 50 trigger zones 3 x 3 m on a 10 x 5 grid, 5 m apart; `clutter` unit boxes (items on piles)
// in 20 x 50 rows beside them. Returns the player.
eng::CharacterController* BuildYard(int clutter, std::vector<StayCounter*>& zones) {
  for (int i = 0; i < 50; ++i) {
    auto* go = eng::GameObject::Create("zone");
    go->transform().SetLocalPosition({static_cast<float>(i % 10) * 5.0f, 0.0f, static_cast<float>(i / 10) * 5.0f});
    auto* box = go->AddComponent<eng::BoxCollider>();
    box->size = {3.0f, 1.0f, 3.0f};
    box->set_isTrigger(true);
    zones.push_back(go->AddComponent<StayCounter>());
  }
  for (int i = 0; i < clutter; ++i) {
    auto* go = eng::GameObject::Create("item");
    go->transform().SetLocalPosition({-20.0f - static_cast<float>(i % 20) * 0.9f, 0.09f + 0.18f * static_cast<float>(i / 1000),
                                     static_cast<float>((i / 20) % 50) * 0.4f});
    go->AddComponent<eng::BoxCollider>()->size = {0.8f, 0.18f, 0.35f};
  }
  auto* player = eng::GameObject::Create("player");
  player->set_tag("Player");
  auto* cc = player->AddComponent<eng::CharacterController>();
  cc->center = {0.0f, 1.0f, 0.0f};
  return cc;
}

void BM_PhysicsStep(benchmark::State& state) {
  eng::Engine e(PhysicsBenchConfig());
  std::vector<StayCounter*> zones;
  eng::CharacterController* cc = BuildYard(static_cast<int>(state.range(0)), zones);
  eng::Transform& t = cc->transform();
  float phase = 0;
  auto place = [&] {
    phase += 0.05f;
    t.SetLocalPosition({22.5f + 22.5f * std::sin(phase), 0.0f, 10.0f + 10.0f * std::sin(phase * 0.37f)});
  };
  for (int i = 0; i < 20; ++i) {
    place();
    e.physics().Step();
  }
  const int64_t steps = CountedLoop(state, "allocs/step", [&] {
    place();
    e.physics().Step();
  });
  int64_t stays = 0;
  for (auto* z : zones) stays += z->stays;
  state.counters["stays/step"] = static_cast<double>(stays) / static_cast<double>(steps + 20);
  state.counters["colliders"] = static_cast<double>(e.physics().colliderCount());
}
BENCHMARK(BM_PhysicsStep)->Arg(0)->Arg(1000);

// One frame's move of the player (walking, pressed down by the -1000 term) among the clutter.
void BM_ControllerMove(benchmark::State& state) {
  eng::Engine e(PhysicsBenchConfig());
  std::vector<StayCounter*> zones;
  eng::CharacterController* cc = BuildYard(static_cast<int>(state.range(0)), zones);
  const float dt = 1.0f / 60.0f, speed = 5.0f;
  float phase = 0;
  cc->Move({0, -1, 0});
  CountedLoop(state, "allocs/move", [&] {
    phase += 0.01f;
    glm::vec3 dir{std::cos(phase), -1000.0f, std::sin(phase)};
    benchmark::DoNotOptimize(cc->Move(dir * speed * dt));
  });
}
BENCHMARK(BM_ControllerMove)->Arg(0)->Arg(1000);

}  // namespace
