// Frame cost of a real level in steady play: World 0 as the window draws it (every layer's part
// of the level installed by the game), every area bought and 1,000 items lying on the
// generators' piles, the player standing still, advanced by the game session as every
// front-end advances it (the step, then the frame's readers). Reports heap allocations per frame as
// "allocs/frame". BM_World0EffectsFrame is the same frame with what a window adds: the effects
// director watching the level, a coin burst in flight every half second and a sound started
// every tenth of a second, the level end's confetti raining over the screen (started again every
// five seconds), the music loop, and the mixer rendering the frame's 1/60 s of sound into a buffer
// (the audio thread's work, done here on the one thread so its cost is counted).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "alloc_counter.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/audio_mixer.h"
#include "engine/log.h"
#include "engine/particle_system.h"
#include "game/game.h"
#include "gameplay/walk_planner.h"
#include "screens/effects_director.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Installs the game, steps into World 0 and fills its piles up to `items` in all; returns the
// number of active trigger volumes in the scene.
size_t PrepareWorld(game::Session& session, int items) {
  eng::Engine& e = session.engine();
  std::string error;
  if (!session.Install({}, &error)) {
    eng::Log::Error("{}", error);
    return 0;
  }
  session.Start();
  session.FillPiles(items);
  size_t triggers = 0;
  for (auto* c : e.FindObjectsOfType<eng::Collider>()) triggers += c->isTrigger() ? 1 : 0;
  return triggers;
}

// Runs `body` on an engine with no log output and a fresh scratch data folder.
template <class Body>
void WithEngine(const char* folder, Body body) {
  eng::Log::SetEnabled(false);
  eng::Log::SetSink([](eng::LogLevel, std::string_view) {});
  eng::EngineConfig config;
  config.dataDir = (std::filesystem::temp_directory_path() / folder).string();
  std::filesystem::remove_all(config.dataDir);
  {
    eng::Engine e(config);
    game::Session session(e);
    body(session);
  }
  // Nothing of a run stays in the temp folder.
  std::error_code ec;
  std::filesystem::remove_all(config.dataDir, ec);
  eng::Log::SetSink({});
  eng::Log::SetEnabled(true);
}

void ReportWorld(benchmark::State& state, const eng::Engine& e, size_t triggers) {
  state.counters["triggers"] = static_cast<double>(triggers);
  state.counters["objects"] = static_cast<double>(e.allObjects().size());
}

void BM_World0SteadyFrame(benchmark::State& state) {
  WithEngine("stackyard-game-bench", [&](game::Session& session) {
    const size_t triggers = PrepareWorld(session, static_cast<int>(state.range(0)));
    CountedLoop(state, "allocs/frame", [&] { session.Advance(kDt); });
    ReportWorld(state, session.engine(), triggers);
  });
}
BENCHMARK(BM_World0SteadyFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_World0EffectsFrame(benchmark::State& state) {
  WithEngine("stackyard-game-bench-effects", [&](game::Session& session) {
    eng::AudioMixer mixer;
    session.AddEffects(&mixer);
    eng::AudioMixer::SetMain(&mixer);
    const size_t triggers = PrepareWorld(session, static_cast<int>(state.range(0)));
    eng::ParticleSystem* particles = eng::ParticleSystem::main();
    if (particles == nullptr) {
      state.SkipWithError("no particle system in the scene: AddEffects did not run");
      eng::AudioMixer::SetMain(nullptr);
      return;
    }
    EffectsDirector* director = session.engine().FindObjectOfType<EffectsDirector>();
    if (director == nullptr || !director->confetti.built()) {
      state.SkipWithError("no effects director with a next-level screen in the scene");
      eng::AudioMixer::SetMain(nullptr);
      return;
    }
    std::vector<float> sound(static_cast<size_t>(eng::AudioMixer::kSampleRate / 60));
    eng::ParticleBurst coins;
    coins.origin = {0.0f, 0.5f, 6.0f};
    coins.count = 36;
    coins.radius = 1.0f;
    coins.shape = eng::MeshShape::Cylinder;
    coins.size = {0.35f, 0.06f, 0.35f};
    const int clips = static_cast<int>(mixer.clipCount());
    int64_t frame = 0;
    size_t peakParticles = 0;
    CountedLoop(state, "allocs/frame", [&] {
      if (frame % 30 == 0) particles->Emit(coins);
      if (frame % 300 == 0) director->confetti.Start();
      // The effects' clips in turn; the music loop plays on its own channel, not as a voice.
      if (frame % 6 == 0 && clips > 0)
        if (const int clip = static_cast<int>(frame / 6 % clips); clip != mixer.music()) mixer.Play(clip, 0.8f, 1.0f);
      session.Advance(kDt);
      mixer.Render(sound.data(), sound.size());
      peakParticles = std::max(peakParticles, particles->count());
      ++frame;
    });
    ReportWorld(state, session.engine(), triggers);
    state.counters["particles"] = static_cast<double>(peakParticles);
    state.counters["confetti"] = static_cast<double>(director->confetti.shown());
    state.counters["voices"] = static_cast<double>(mixer.activeVoices());
    eng::AudioMixer::SetMain(nullptr);
  });
}
BENCHMARK(BM_World0EffectsFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

// One walker's plan across World 0 with every building standing, between the level's zones (the
// trips helpers and the bot make). Arg 0: a different trip each time, more than the planner keeps,
// so every plan searches; arg 1: the same trip again, as a helper shuttling between two zones.
void BM_World0WalkPlan(benchmark::State& state) {
  WithEngine("stackyard-game-bench-walk", [&](game::Session& session) {
    PrepareWorld(session, 0);
    eng::Engine& e = session.engine();
    std::vector<glm::vec3> zones;
    for (auto* c : e.FindObjectsOfType<eng::Collider>())
      if (c->isTrigger() && c->enabled()) {
        const eng::Aabb b = c->bounds();
        zones.push_back({0.5f * (b.min.x + b.max.x), 0.0f, 0.5f * (b.min.z + b.max.z)});
      }
    if (zones.size() < 4) {
      state.SkipWithError("World 0 has fewer than 4 zones to walk between");
      return;
    }
    WalkPlanner planner;
    const bool repeat = state.range(0) == 1;
    size_t trip = 0, legs = 0, plans = 0;
    for (auto _ : state) {
      const size_t from = repeat ? 0 : trip % zones.size();
      const size_t to = (from + zones.size() / 2) % zones.size();
      const std::vector<glm::vec3> path = planner.Plan(e, zones[from], zones[to]);
      benchmark::DoNotOptimize(path.data());
      legs += path.size();
      ++plans;
      ++trip;
    }
    state.counters["zones"] = static_cast<double>(zones.size());
    state.counters["legs/plan"] = plans ? static_cast<double>(legs) / static_cast<double>(plans) : 0.0;
    state.counters["grids laid"] = static_cast<double>(planner.gridsLaid());
  });
}
BENCHMARK(BM_World0WalkPlan)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
