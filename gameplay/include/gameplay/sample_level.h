#pragma once
// A small level of loose prefabs, assembled from a JSON file: the player, the HUD with the
// joystick, generators with their pick-up zones, starter money spots and area pay zones, but
// no areas or nodes. It exercises the carrying loop on its own.
//
// File keys (all optional; see prefab_json.h for the prefab keys):
//   name "Sample"; player {...}; maxUpgradeLevel 5;
//   moveSpeedLevel 0, collectSpeedLevel 0, carryLevel 0, coinLevel 0 (each >= 0): the upgrade
//   levels applied before the first frame, as a level start would from the save record;
//   generators [...]; starterSpots [...]; payZones [...].
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "gameplay/prefab_json.h"
#include "gameplay/prefabs.h"

struct SampleLevelDef {
  std::string name = "Sample";
  PlayerDef player;
  HudDef hud;
  int32_t maxUpgradeLevel = 5;
  int32_t moveSpeedLevel = 0;
  int32_t collectSpeedLevel = 0;
  int32_t carryLevel = 0;
  int32_t coinLevel = 0;
  std::vector<GeneratorDef> generators;
  std::vector<StarterSpotsDef> starterSpots;
  std::vector<PayZoneDef> payZones;
};

// Throws DefError with the file, the JSON path and what was expected.
SampleLevelDef ReadSampleLevel(const nlohmann::json& j, const std::string& file);
// Reads a file; on failure *error holds the one message and nothing is returned.
std::optional<SampleLevelDef> LoadSampleLevel(const std::string& path, std::string* error);

struct SampleLevel {
  LevelManager* levelManager = nullptr;
  prefabs::HudParts hud;
  prefabs::PlayerParts player;
  std::vector<prefabs::GeneratorParts> generators;
  std::vector<prefabs::StarterSpotsParts> starterSpots;
  std::vector<prefabs::PayZoneParts> payZones;
};

// Builds the level into the active scene.
SampleLevel BuildSampleLevel(const SampleLevelDef& def);

// Applies the definition's upgrade levels before the first frame.
class SampleLevelStart : public eng::Component {
 public:
  SampleLevelDef def;
  std::vector<eng::Ref<MoneyAreaController>> zones;

 public:
  // Engine hooks; public, as the engine reads which ones a class overrides.
  void Start() override;
};
