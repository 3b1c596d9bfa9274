#include "gameplay/sample_level.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include "engine/engine.h"
#include "gameplay/level_manager.h"
#include "gameplay/money_area_controller.h"
#include "gameplay/player_controller.h"

using nlohmann::json;

namespace {

template <class Def, class Reader>
void ReadList(const json& j, const JsonSite& site, std::string_view key, std::vector<Def>& out, Reader read) {
  auto it = j.find(key);
  if (it == j.end()) return;
  const JsonSite s = site.Key(key);
  if (!it->is_array()) throw DefError(s.Message("expected a list of objects"));
  for (size_t i = 0; i < it->size(); ++i) out.push_back(read((*it)[i], s.Index(i)));
}

}  // namespace

SampleLevelDef ReadSampleLevel(const json& j, const std::string& file) {
  const JsonSite root(file, "");
  defjson::RequireObject(j, root);
  SampleLevelDef d;
  defjson::Read(j, root, "name", d.name);
  if (auto it = j.find("player"); it != j.end()) d.player = ReadPlayerDef(*it, root.Key("player"));
  defjson::Read(j, root, "maxUpgradeLevel", d.maxUpgradeLevel, 0);
  defjson::Read(j, root, "moveSpeedLevel", d.moveSpeedLevel, 0);
  defjson::Read(j, root, "collectSpeedLevel", d.collectSpeedLevel, 0);
  defjson::Read(j, root, "carryLevel", d.carryLevel, 0);
  defjson::Read(j, root, "coinLevel", d.coinLevel, 0);
  ReadList(j, root, "generators", d.generators, ReadGeneratorDef);
  ReadList(j, root, "starterSpots", d.starterSpots, ReadStarterSpotsDef);
  ReadList(j, root, "payZones", d.payZones, ReadPayZoneDef);
  return d;
}

std::optional<SampleLevelDef> LoadSampleLevel(const std::string& path, std::string* error) {
  return defjson::LoadFile<SampleLevelDef>(path, error,
                                   [](const json& j, const std::string& file) { return ReadSampleLevel(j, file); });
}

SampleLevel BuildSampleLevel(const SampleLevelDef& def) {
  eng::BuildScope scope;
  prefabs::EnsureItemTemplate();
  for (const auto& g : def.generators) prefabs::EnsureItemTemplate(g.itemTemplate);
  for (const auto& s : def.starterSpots) prefabs::EnsureItemTemplate(s.itemTemplate);

  SampleLevel level;
  level.levelManager = prefabs::BuildLevelManager(def.maxUpgradeLevel);
  auto* start = level.levelManager->gameObject().AddComponent<SampleLevelStart>();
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

void SampleLevelStart::Start() {
  if (LevelManager* level = LevelManager::Instance()) {
    level->UpgradeMoveSpeed(def.moveSpeedLevel);
    level->UpgradeCarrySpeed(def.collectSpeedLevel);
  }
  if (PlayerController* player = PlayerController::Instance()) player->UpgradeMoneyCarry(def.carryLevel);
  for (auto& zone : zones)
    if (zone) zone->LevelUp(def.coinLevel);
}
