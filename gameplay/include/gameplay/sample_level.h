#pragma once
// A small level of loose prefabs, assembled from a JSON file: the player, the HUD with the
// joystick, generators with their pick-up zones, starter money spots and area pay zones, but
// no areas or nodes. It exercises the carrying loop on its own. Its file is read by the level
// file reader (level_file.h lists the keys).
#include <vector>

#include "engine/component.h"
#include "gameplay/level_file.h"
#include "gameplay/prefabs.h"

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
