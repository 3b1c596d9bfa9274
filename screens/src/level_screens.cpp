#include "screens/level_screens.h"

#include <vector>

#include "engine/engine.h"
#include "gameplay/first_money_pos.h"
#include "gameplay/node_controller.h"

namespace screen_prefabs {

LevelScreens BuildLevelScreens(const LevelDef& def, BuiltLevel& level) {
  eng::BuildScope scope;
  LevelScreens out;
  out.camera = BuildCameraRig({}, level.player.player);

  std::vector<NodeController*> nodes;
  for (const BuiltNode& n : level.nodes) nodes.push_back(n.node);
  out.upgradeZone = BuildUpgradeZone(def.upgradeZone, nodes);

  UpgradePanelDef panel;
  panel.rows = def.upgradeRows;
  out.upgradePanel = BuildUpgradePanel(panel, level.hud.ui);

  if (def.level == 0) {
    World0GuideDef guide;
    for (const prefabs::StarterSpotsParts& set : level.starterSpots)
      for (FirstMoneyPos* spot : set.spots) guide.starterSpots.push_back(&spot->gameObject());
    if (!level.nodes.empty() && !level.nodes.front().areas.empty())
      guide.firstPayZone = level.nodes.front().areas.front().payZone.zone;
    guide.upgradeZone = out.upgradeZone.root;
    out.guide = BuildWorld0Guide(guide);
  }
  return out;
}

void AddLevelScreens(const LevelDef& def, BuiltLevel& level) { BuildLevelScreens(def, level); }

}  // namespace screen_prefabs
