#pragma once
// Shared set-up of the level tests: levels built from JSON through the real reader and scene
// builder into a build list (Boot, World 0, World 1), restarts of the app on the same data
// directory, and money handed to the player and paid through the zones' trigger path.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs.h"
#include "engine/resources.h"
#include "gameplay/level_builder.h"
#include "gameplay/level_file.h"
#include "gameplay/level_manager.h"
#include "gameplay/player_controller.h"
#include "gameplay_fixture.h"
#include "save/save_manager.h"

namespace gptest {

// Node 0: two areas (prices 2 and 3) and a next-node price of 3 on two zones; node 1: one area
// of price 1, finished with it.
inline constexpr const char* kSmallWorld0 = R"({
  "level": 0,
  "ground": {"fence": false},
  "nodes": [
    {"id": 0, "nodeBase": 7, "nextNodeCost": 3,
     "nextNodeZones": [{"name": "BuyNodeA", "position": [-7, 0, 0]}, {"name": "BuyNodeB", "position": [7, 0, 0]}],
     "areas": [
       {"name": "A0", "position": [-4, 0, 8], "yaw": 180, "payZone": {"cost": 2},
        "generator": {"maxBase": 10, "creatSpeedBase": 20}},
       {"name": "A1", "position": [4, 0, 8], "yaw": 180, "payZone": {"cost": 3},
        "generator": {"maxBase": 20, "creatSpeedBase": 40}}]},
    {"id": 1, "openModels": [{"name": "Gate", "solid": false}], "closeModels": [{"name": "Barrier", "solid": false}],
     "areas": [{"name": "B0", "position": [0, 0, -8], "payZone": {"cost": 1}}]}
  ]
})";

inline constexpr const char* kSmallWorld1 = R"({
  "level": 1,
  "ground": {"fence": false},
  "nodes": [{"id": 0, "areas": [{"name": "C0", "position": [0, 0, 8], "yaw": 180, "payZone": {"cost": 1}}]}]
})";

inline LevelDef ParseLevel(const char* text, const std::string& file = "test.json") {
  return ReadLevelDef(nlohmann::json::parse(text), file);
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class LevelTest : public GameplayTest {
 protected:
  LevelTest() {
    dataDir = engine->config().dataDir;
    CaptureLog();
  }

  void CaptureLog() {
    eng::Log::SetSink([this](eng::LogLevel level, std::string_view line) {
      if (level == eng::LogLevel::Error) errors.emplace_back(line);
      if (level == eng::LogLevel::Warning) warnings.emplace_back(line);
    });
  }

  // Boot (empty), World 0 and World 1; each load records what the builder made.
  void Install(LevelDef world0 = ParseLevel(kSmallWorld0), LevelDef world1 = ParseLevel(kSmallWorld1)) {
    defs = {world0, world1};
    std::vector<eng::SceneDef> scenes;
    scenes.push_back({"Boot", [](eng::Scene&) {}});
    for (const LevelDef& d : defs)
      scenes.push_back({d.SceneName(), [this, d](eng::Scene&) { level = BuildLevel(d); }});
    engine->SetBuildList(std::move(scenes));
  }
  // Enters a level scene as the boot scene would, and runs its first frame.
  void Enter(int buildIndex = 1) {
    engine->LoadNow(buildIndex);
    Step();
  }
  // Quits the app and starts it again on the same data directory, with the same levels.
  void Restart() {
    engine->SendApplicationQuit();
    engine.reset();
    eng::EngineConfig config;
    config.dataDir = dataDir;
    config.seed = 7;
    engine = std::make_unique<eng::Engine>(config);
    CaptureLog();
    prefabs::EnsureItemTemplate();
    level = BuiltLevel{};
    Install(defs[0], defs[1]);
  }

  std::string SaveText() const { return ReadFile(SaveManager::SaveFilePath()); }
  bool SaveExists() const { return std::filesystem::exists(SaveManager::SaveFilePath()); }
  void WriteSave(const std::string& text) const {
    std::filesystem::create_directories(SaveManager::SaveDirectory());
    std::ofstream(SaveManager::SaveFilePath(), std::ios::binary) << text;
  }

  PlayerController* player() const { return level.player.player; }
  // Puts n money items on the player's stack and lets their jumps land.
  void Carry(int n) {
    for (int i = 0; i < n; ++i) {
      eng::GameObject* item = eng::Resources::Instantiate(kItemTemplatePath);
      item->transform().SetLocalPosition(player()->transform().position());
      player()->PickUp(ItemType::Money, &item->transform());
    }
    Step(31);
  }
  void MoveTo(glm::vec3 p) { player()->transform().SetPosition(p); }
  // Carries n items into the zone at p through the trigger path, stays until they are all paid
  // (or nothing more is taken), and steps out again.
  void PayAt(glm::vec3 p, int n) {
    Carry(n);
    MoveTo(p);
    int idle = 0;
    int last = player()->GetMoney();
    while (player()->GetMoney() > 0 && idle < 30) {
      Step();
      idle = player()->GetMoney() == last ? idle + 1 : 0;
      last = player()->GetMoney();
    }
    MoveTo(kAway);
    Step();
  }
  glm::vec3 ZoneOf(const BuiltArea& a) const { return a.payZone.root->transform().position(); }
  glm::vec3 ZoneOf(const prefabs::NextNodeZoneParts& z) const { return z.root->transform().position(); }

  static constexpr glm::vec3 kAway{0.0f, 0.0f, 3.0f};

  std::string dataDir;
  std::vector<LevelDef> defs;
  BuiltLevel level;
  std::vector<std::string> warnings;
};

}  // namespace gptest
