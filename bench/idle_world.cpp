// idle_world: a yardstick workload of an idle carrying game, built from the engine alone, so
// that the cost per frame can be compared run against run (and with other engines that build
// the same world). Its rules are fixed; change them only with a new name.
//
// The world, for N generators:
// - A ring of radius R = max(20, 3N). Generator i stands at angle t_i = 2*pi*i/N, at
//   (R cos t_i, 0, R sin t_i), rotated -t_i about Y. Its countDown starts at 100; each frame
//   while it holds fewer than 40 items, countDown -= dt * 500 (float); when it drops below 0 it
//   is set to 100 and one item spawns at slot k = the count, local position
//   (0.9 (a mod 4), 0.18 (k div 20), -0.4 (a div 4)) with a = k mod 20. An item is a root object
//   and one visible child with a shared box look, instantiated from a template. Picks take the
//   newest item.
// - Its pick-up zone: a 3 x 1 x 3 trigger box (y 0 to 1) on the ring 2.5 units of arc further
//   on (t_i + 2.5 / R).
// - max(1, N/4) pay zones (the same box), pay zone j at angle 2*pi*(4j + 3.5)/N (for N = 0 the
//   divisor is taken as 1).
// - A player: a capsule (radius 0.5, height 2, centre at y = 1) with a character controller,
//   moved each frame to the ring point at t(frame) = 5 (frame / 60) / R, starting at t = 0; a
//   back anchor at local (0, 1.2, 0.4).
// - Zones act in the trigger-stay hook. A pick-up zone, when its cool-down is 0, its generator
//   holds an item and the player carries fewer than 50: reparents the newest item to the back
//   anchor keeping its world position, tweens it to (0, n 0.15, 0) in 0.5 s (out-quad; n = the
//   items carried before it) and starts a 0.15 s cool-down. A pay zone, when its cool-down is 0
//   and the player carries something: reparents the top item to itself keeping its world
//   position, tweens it to the zone's origin in 0.5 s and destroys it at the tween's end, with a
//   0.05 s cool-down. Cool-downs are counted down by a routine, once per frame, by the frame time.
// - 36,000 frames at a fixed 1/60 s; physics at the engine's 50 Hz.
//
// rules=reference builds the reference idle world, the workload other engines are measured by,
// which differs in four places: a full generator's frame update keeps running (it does not
// sleep); the pick-up pause lasts 9 frames and the pay cool-down 3 (0.15 s and 0.05 s at 60 fps,
// counted in frames, so the zone may act again in the 9th or 3rd frame after it acted); the
// player is moved by a component's frame update inside the step, to the ring point of the frame's
// number (the first frame is 1); and the figure is the whole process, set-up and tear-down
// included, divided by the frames. Its counters are those of the reference, and a test
// (bench/CMakeLists.txt): N = 4: spawned 579, handed 419, paid 376, freed 369; N = 16:
// 1314 / 674 / 624 / 624; N = 64: 3234 / 674 / 624 / 624.
//
// Figures: the counters, frames per wall second, us per frame, instructions per frame (when
// valgrind is on the PATH: the frame loop alone is run again under callgrind, whose count does
// not depend on how busy the machine is), peak RSS, and heap allocations per frame and per
// spawned item, both counted over the second half of the run (the first half warms the pools
// and buffers up), and heap allocations over the whole frame loop (run_allocs), also per
// spawned item: the world reserves its storage when it is built, so from the first frame up to
// N = 64 a new item allocates nothing.
//
// Usage: idle_world [n=<N>] [rules=game|reference] [--no-callgrind]. Without n= every size of the table runs, each in a
// process of its own, and a table closes the output. Each run ends with one line scripts can read:
//   RESULT rules=<rules> n=<N> frames=36000 fps=.. us_per_frame=.. allocs_per_frame=.. allocs_per_item=..
//          spawned=.. handed=.. paid=.. destroyed=.. rss_mb=.. run_allocs_per_item=.. run_allocs=..
//          [instr_per_frame=..]
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "engine/character_controller.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/mesh_visual.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "alloc_count.h"

namespace {

using namespace eng;

constexpr int kFrames = 36000;
constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kSizes[] = {0, 4, 16, 64, 256, 1024};  // the table
constexpr const char* kItemTemplate = "IdleWorld/Item";

struct Counters {
  long spawned = 0, handed = 0, paid = 0, destroyed = 0;
};
Counters g_count;

float RingRadius(int n) { return std::max(20.0f, 3.0f * static_cast<float>(n)); }
glm::vec3 RingPoint(float radius, float angle) { return {radius * std::cos(angle), 0.0f, radius * std::sin(angle)}; }

Routine CountDown(float& coolDown, float seconds) {
  coolDown = seconds;
  while (coolDown > 0.0f) {
    coolDown -= Time::deltaTime();
    co_await NextFrame{};
  }
  coolDown = 0.0f;
}

class Carrier : public Component {
 public:
  Transform* anchor = nullptr;
  std::vector<GameObject*> carried;
};

// The game's rules and the reference's differ in four places (see the note at the top).
bool g_reference = false;

class Generator : public Component {
 public:
  float countDown = 100.0f;
  Resources::TemplateId itemTemplate;
  std::vector<GameObject*> items;

 protected:
  bool Full() const { return items.size() >= 40; }
  // Apart, so that a full generator's update is a compare and a return (no registers to save).
  __attribute__((noinline)) void Tick() {
    countDown -= Time::deltaTime() * 500.0f;
    if (countDown >= 0.0f) return;
    countDown = 100.0f;
    const int k = static_cast<int>(items.size());
    const int a = k % 20;
    GameObject* item = Resources::Instantiate(itemTemplate, &transform());
    item->transform().SetLocalPosition(
        {0.9f * static_cast<float>(a % 4), 0.18f * static_cast<float>(k / 20), -0.4f * static_cast<float>(a / 4)});
    items.push_back(item);
    ++g_count.spawned;
  }
};

// The game's generator: a full one sleeps, and is woken when an item is taken.
class SleepingGenerator final : public Generator {
 public:
  void Update() override {
    if (Full()) {
      Sleep();
      return;
    }
    Tick();
  }
};

// The reference's: a full one's frame update keeps running.
class TickingGenerator final : public Generator {
 public:
  void Update() override {
    if (Full()) return;
    Tick();
  }
};

// The reference's cool-downs last a whole number of frames: a 0.15 s pause lets the zone act
// again 9 frames after it acted, a 0.05 s one 3 frames after.
Routine FrameCountDown(float& coolDown, int frames) {
  coolDown = 1.0f;
  for (int i = 1; i < frames; ++i) co_await NextFrame{};
  coolDown = 0.0f;
}

class PickUpZone : public Component {
 public:
  Generator* generator = nullptr;
  float coolDown = 0.0f;

  void OnTriggerStay(Collider& other) override {
    if (coolDown != 0.0f || generator->items.empty()) return;
    auto* carrier = other.GetComponent<Carrier>();
    if (!carrier || carrier->carried.size() >= 50) return;
    GameObject* item = generator->items.back();
    generator->items.pop_back();
    generator->Wake();
    const float n = static_cast<float>(carrier->carried.size());
    item->transform().SetParent(carrier->anchor, true);
    Tweens::LocalMove(item->transform(), {0.0f, n * 0.15f, 0.0f}, 0.5f).SetEase(Ease::OutQuad);
    carrier->carried.push_back(item);
    ++g_count.handed;
    StartRoutine(g_reference ? FrameCountDown(coolDown, 9) : CountDown(coolDown, 0.15f));
  }
};

class PayZone : public Component {
 public:
  float coolDown = 0.0f;

  void OnTriggerStay(Collider& other) override {
    if (coolDown != 0.0f) return;
    auto* carrier = other.GetComponent<Carrier>();
    if (!carrier || carrier->carried.empty()) return;
    GameObject* item = carrier->carried.back();
    carrier->carried.pop_back();
    item->transform().SetParent(&transform(), true);
    Tweens::LocalMove(item->transform(), glm::vec3(0.0f), 0.5f).SetEase(Ease::OutQuad).OnComplete([item] {
      Object::Destroy(item);
      ++g_count.destroyed;
    });
    ++g_count.paid;
    StartRoutine(g_reference ? FrameCountDown(coolDown, 3) : CountDown(coolDown, 0.05f));
  }
};

// The reference moves the player from a frame update, inside the engine's step (after the
// frame's physics steps), to the ring point of the frame's number (the first frame is 1): the
// physics steps of the next frame see it there.
class PlayerMover : public Component {
 public:
  CharacterController* controller = nullptr;
  float radius = 20.0f;
  void Update() override {
    const float t = 5.0f * (static_cast<float>(Time::frameCount()) / 60.0f) / radius;
    controller->Move(RingPoint(radius, t) - transform().position());
  }
};

void RegisterItemTemplate() {
  Resources::RegisterTemplate(kItemTemplate, [](GameObject& root) {
    GameObject* look = GameObject::Create("Look");
    look->transform().SetParent(&root.transform(), false);
    static const MeshVisualDef kBox{.shape = MeshShape::Box, .size = {0.8f, 0.15f, 0.35f}};
    MeshVisual::Add(*look, kBox);
  });
}

GameObject* ZoneBox(const char* name, glm::vec3 position, float yaw) {
  GameObject* go = GameObject::Create(name);
  go->transform().SetLocalPosition(position);
  go->transform().SetLocalRotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
  auto* box = go->AddComponent<BoxCollider>();
  box->size = {3.0f, 1.0f, 3.0f};
  box->center = {0.0f, 0.5f, 0.0f};
  box->set_isTrigger(true);
  return go;
}

struct Player {
  GameObject* object = nullptr;
  CharacterController* controller = nullptr;
  Carrier* carrier = nullptr;
};

Player BuildWorld(int n) {
  const float radius = RingRadius(n);
  BuildScope scope;
  for (int i = 0; i < n; ++i) {
    const float t = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
    GameObject* gen = GameObject::Create("Generator");
    gen->transform().SetLocalPosition(RingPoint(radius, t));
    gen->transform().SetLocalRotation(glm::angleAxis(-t, glm::vec3(0, 1, 0)));
    gen->transform().ReserveChildren(40);
    Generator* g = g_reference ? static_cast<Generator*>(gen->AddComponent<TickingGenerator>())
                               : gen->AddComponent<SleepingGenerator>();
    g->items.reserve(40);
    g->itemTemplate = Resources::FindTemplate(kItemTemplate);
    const float tz = t + 2.5f / radius;
    GameObject* zone = ZoneBox("PickUpZone", RingPoint(radius, tz), -tz);
    zone->AddComponent<PickUpZone>()->generator = g;
  }
  const int pays = std::max(1, n / 4);
  const float divisor = static_cast<float>(n > 0 ? n : 1);
  for (int j = 0; j < pays; ++j) {
    const float t = 2.0f * std::numbers::pi_v<float> * (4.0f * static_cast<float>(j) + 3.5f) / divisor;
    GameObject* zone = ZoneBox("PayZone", RingPoint(radius, t), -t);
    zone->transform().ReserveChildren(16);  // the items on their way in (one each 3 frames for 0.5 s)
    zone->AddComponent<PayZone>();
  }
  Player p;
  p.object = GameObject::Create("Player");
  p.object->transform().SetLocalPosition(RingPoint(radius, 0.0f));
  p.controller = p.object->AddComponent<CharacterController>();
  p.controller->radius = 0.5f;
  p.controller->height = 2.0f;
  p.controller->center = {0.0f, 1.0f, 0.0f};
  p.carrier = p.object->AddComponent<Carrier>();
  if (g_reference) {
    auto* mover = p.object->AddComponent<PlayerMover>();
    mover->controller = p.controller;
    mover->radius = radius;
  }
  GameObject* anchor = GameObject::Create("BackAnchor");
  anchor->transform().SetParent(&p.object->transform(), false);
  anchor->transform().SetLocalPosition({0.0f, 1.2f, 0.4f});
  anchor->transform().ReserveChildren(50);
  p.carrier->carried.reserve(50);
  p.carrier->anchor = &anchor->transform();
  // Sized at load, as a game sizes its pools from its level: the items of every generator full,
  // of a full back and of the pay zones' flights (16 each), taken once the world stands.
  const Resources::InstanceCount items{Resources::FindTemplate(kItemTemplate),
                                       static_cast<size_t>(n) * 40 + 50 + static_cast<size_t>(pays) * 16};
  Resources::ReserveInstances({&items, 1});
  return p;
}

// The measured frames; callgrind counts instructions inside this function only.
extern "C" __attribute__((noinline)) void IdleWorldFrames(Engine& engine, Player& player, int first, int last,
                                                          float radius) {
  for (int frame = first; frame < last; ++frame) {
    if (g_reference) {
      engine.Step(kFrameTime);
      continue;
    }
    const float t = 5.0f * (static_cast<float>(frame) / 60.0f) / radius;
    const glm::vec3 target = RingPoint(radius, t);
    player.controller->Move(target - player.object->transform().position());
    engine.Step(kFrameTime);
  }
}

struct Result {
  int n = 0;
  double seconds = 0;
  double allocsPerFrame = 0, allocsPerItem = 0;
  double runAllocsPerItem = 0;  // over the whole frame loop, warm-up included
  std::size_t runAllocs = 0;
  Counters count;
  long onGenerators = 0, carried = 0, inFlight = 0;
  double rssMb = 0;
};

Result Run(int n) {
  g_count = {};
  Result r;
  r.n = n;
  EngineConfig config;
  config.dataDir = (std::filesystem::temp_directory_path() / ("idle_world-" + std::to_string(::getpid()))).string();
  {
    Engine engine(config);
    RegisterItemTemplate();
    Player player = BuildWorld(n);
    const float radius = RingRadius(n);
    const auto start = std::chrono::steady_clock::now();
    const std::size_t allocsAtStart = g_benchAllocations.load();
    IdleWorldFrames(engine, player, 0, kFrames / 2, radius);
    const std::size_t allocsBefore = g_benchAllocations.load();
    const long spawnedBefore = g_count.spawned;
    IdleWorldFrames(engine, player, kFrames / 2, kFrames, radius);
    const std::size_t allocs = g_benchAllocations.load() - allocsBefore;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long spawnedLate = g_count.spawned - spawnedBefore;
    r.allocsPerFrame = static_cast<double>(allocs) / (kFrames / 2);
    r.allocsPerItem = spawnedLate > 0 ? static_cast<double>(allocs) / static_cast<double>(spawnedLate) : 0.0;
    const std::size_t runAllocs = g_benchAllocations.load() - allocsAtStart;
    r.runAllocs = runAllocs;
    r.runAllocsPerItem =
        g_count.spawned > 0 ? static_cast<double>(runAllocs) / static_cast<double>(g_count.spawned) : 0.0;
    r.count = g_count;
    for (Generator* g : engine.FindObjectsOfType<Generator>()) r.onGenerators += static_cast<long>(g->items.size());
    r.carried = static_cast<long>(player.carrier->carried.size());
    r.inFlight = g_count.paid - g_count.destroyed;
    Resources::ClearTemplates();
  }
  std::filesystem::remove_all(config.dataDir);
  rusage use{};
  ::getrusage(RUSAGE_SELF, &use);
  r.rssMb = static_cast<double>(use.ru_maxrss) / 1024.0;
  return r;
}

std::string RulesArgument() { return g_reference ? " rules=reference" : ""; }

bool ValgrindPresent() {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string p(path);
  size_t from = 0;
  while (from <= p.size()) {
    size_t to = p.find(':', from);
    if (to == std::string::npos) to = p.size();
    if (to > from && ::access((p.substr(from, to - from) + "/valgrind").c_str(), X_OK) == 0) return true;
    from = to + 1;
  }
  return false;
}

// Runs this binary's n=<N> under callgrind, counting the frame loop only.
std::optional<double> InstructionsPerFrame(const char* self, int n) {
  const std::string out = (std::filesystem::temp_directory_path() /
                           ("idle_world-" + std::to_string(::getpid()) + "-" + std::to_string(n) + ".callgrind"))
                              .string();
  // The game's rules count the frame loop; the reference's figure is the whole process.
  const std::string collect = g_reference ? "" : "--collect-atstart=no --toggle-collect=IdleWorldFrames ";
  const std::string cmd = "valgrind --tool=callgrind " + collect + "--callgrind-out-file='" + out + "' '" +
                          std::string(self) + "' n=" + std::to_string(n) + RulesArgument() +
                          " --no-callgrind >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return std::nullopt;
  std::ifstream in(out);
  std::string line;
  std::optional<double> ir;
  while (std::getline(in, line))
    if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0) ir = std::strtod(line.c_str() + line.find(':') + 1, nullptr);
  std::filesystem::remove(out);
  if (!ir) return std::nullopt;
  return *ir / kFrames;
}

void Print(const Result& r, std::optional<double> instr) {
  const double fps = kFrames / r.seconds;
  std::printf("n=%d: spawned %ld, handed over %ld, paid %ld, destroyed %ld; on generators %ld, carried %ld, in flight %ld\n",
              r.n, r.count.spawned, r.count.handed, r.count.paid, r.count.destroyed, r.onGenerators, r.carried, r.inFlight);
  std::printf("RESULT rules=%s n=%d frames=%d fps=%.0f us_per_frame=%.3f allocs_per_frame=%.4f allocs_per_item=%.3f spawned=%ld "
              "handed=%ld paid=%ld destroyed=%ld rss_mb=%.1f run_allocs_per_item=%.3f run_allocs=%zu",
              g_reference ? "reference" : "game", r.n, kFrames, fps, 1e6 / fps, r.allocsPerFrame, r.allocsPerItem, r.count.spawned, r.count.handed,
              r.count.paid, r.count.destroyed, r.rssMb, r.runAllocsPerItem, r.runAllocs);
  if (instr) std::printf(" instr_per_frame=%.0f", *instr);
  std::printf("\n");
  std::fflush(stdout);
}

// The whole table: each size in a process of its own, so that each peak RSS is its own.
int RunTable(const char* self, bool callgrind) {
  std::vector<std::string> results;
  for (int n : kSizes) {
    const std::string cmd =
        "'" + std::string(self) + "' n=" + std::to_string(n) + RulesArgument() + (callgrind ? "" : " --no-callgrind");
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return 1;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe)) {
      std::fputs(line, stdout);
      if (std::strncmp(line, "RESULT ", 7) == 0) results.emplace_back(line);
    }
    if (::pclose(pipe) != 0) return 1;
  }
  std::printf("\n%6s %10s %12s %16s %16s %15s %9s\n", "N", "fps", "us/frame", "instr/frame", "allocs/frame",
              "allocs/item", "rss MB");
  for (const std::string& r : results) {
    auto field = [&r](const char* key) -> std::string {
      const std::string k = std::string(" ") + key + "=";
      const size_t at = r.find(k);
      if (at == std::string::npos) return "-";
      const size_t from = at + k.size();
      return r.substr(from, r.find_first_of(" \n", from) - from);
    };
    std::printf("%6s %10s %12s %16s %16s %15s %9s\n", field("n").c_str(), field("fps").c_str(),
                field("us_per_frame").c_str(), field("instr_per_frame").c_str(), field("allocs_per_frame").c_str(),
                field("allocs_per_item").c_str(), field("rss_mb").c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<int> size;
  bool callgrind = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "n=", 2) == 0) {
      char* end = nullptr;
      const long v = std::strtol(argv[i] + 2, &end, 10);
      if (argv[i][2] == '\0' || !end || *end != '\0' || v < 0 || v > 100000) {
        std::fprintf(stderr, "idle_world: n= wants a whole number from 0 to 100000, not '%s'\n", argv[i] + 2);
        return 2;
      }
      size = static_cast<int>(v);
    } else if (std::strncmp(argv[i], "rules=", 6) == 0) {
      if (std::strcmp(argv[i] + 6, "reference") == 0) {
        g_reference = true;
      } else if (std::strcmp(argv[i] + 6, "game") != 0) {
        std::fprintf(stderr, "idle_world: rules= is 'game' or 'reference', not '%s'\n", argv[i] + 6);
        return 2;
      }
    } else if (std::strcmp(argv[i], "--no-callgrind") == 0) {
      callgrind = false;
    } else if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
      std::printf("Usage: idle_world [n=<N>] [rules=game|reference] [--no-callgrind]\n"
                  "Runs the idle-world workload for N generators, 36000 frames, and prints its counters and\n"
                  "one RESULT line. Without n= it runs N = 0, 4, 16, 64, 256, 1024 (each in a process of its\n"
                  "own) and prints the table. With valgrind on the PATH the frame loop is run again under\n"
                  "callgrind for the instructions per frame (--no-callgrind skips that).\n"
                  "rules=reference: the reference idle world (full generators keep ticking, cool-downs in\n"
                  "whole frames, the player moved by a frame update); its instructions per frame are the\n"
                  "whole process's. rules=game (the default): the game's rules, the frame loop alone.\n");
      return 0;
    } else {
      std::fprintf(stderr, "idle_world: unknown argument '%s' (see --help)\n", argv[i]);
      return 2;
    }
  }
  if (!size) return RunTable(argv[0], callgrind);
  const Result r = Run(*size);
  Print(r, callgrind && ValgrindPresent() ? InstructionsPerFrame(argv[0], *size) : std::nullopt);
  return 0;
}
