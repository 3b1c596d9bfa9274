/*
 * Assembles a playable level from one definition in two stages. BuildSampleLevel creates the
 * objects and stores the definition and generator zones on a SampleLevelStart component. Its Start
 * later applies the starting upgrade levels to the level manager, player and zones.
 */
#include "gameplay/sample_level.h"

#include "engine/engine.h"
#include "gameplay/level_manager.h"
#include "gameplay/money_area_controller.h"
#include "gameplay/player_controller.h"

SampleLevel BuildSampleLevel(const SampleLevelDef& def) {
  eng::BuildScope scope;
  prefabs::EnsureItemTemplate();
  // Done before anything is built, since generators and spots refer to their items only by
  // template path.
  for (const auto& g : def.generators) prefabs::EnsureItemTemplate(g.itemTemplate);
  for (const auto& s : def.starterSpots) prefabs::EnsureItemTemplate(s.itemTemplate);

  SampleLevel level;
  level.levelManager = prefabs::BuildLevelManager(def.maxUpgradeLevel);
  auto* start = level.levelManager->gameObject().AddComponent<SampleLevelStart>();
  // A copy, so Start does not depend on the caller's definition still existing.
  start->def = def;
  level.hud = prefabs::BuildHud(def.hud);
  level.player = prefabs::BuildPlayer(def.player);
  for (const auto& g : def.generators) {
    level.generators.push_back(prefabs::BuildGenerator(g));
    start->zones.emplace_back(level.generators.back().zone);
  }
  for (const auto& s : def.starterSpots) level.starterSpots.push_back(prefabs::BuildStarterSpots(s));
  for (const auto& p : def.payZones) level.payZones.push_back(prefabs::BuildAreaPayZone(p));
  return level;
}

// A missing manager or player skips only its own upgrades.
void SampleLevelStart::Start() {
  if (LevelManager* level = LevelManager::Instance()) {
    level->UpgradeMoveSpeed(def.moveSpeedLevel);
    level->UpgradeCarrySpeed(def.collectSpeedLevel);
  }
  if (PlayerController* player = PlayerController::Instance()) player->UpgradeMoneyCarry(def.carryLevel);
  for (auto& zone : zones)
    if (zone) zone->LevelUp(def.coinLevel);
}
