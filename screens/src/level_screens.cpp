/*
 * Adds the camera, upgrade zone, upgrade panel, sound button and, on levels 0 and 1, the mission
 * guide to a level that is already built. The player, nodes and HUD must exist first, since these
 * parts are wired to them. The upgrade zone comes before the guide, whose last mission points at
 * it.
 */
#include "screens/level_screens.h"

#include <vector>

#include "engine/engine.h"
#include "gameplay/first_money_pos.h"
#include "gameplay/node_controller.h"

namespace screen_prefabs {

LevelScreens BuildLevelScreens(const LevelDef& def, BuiltLevel& level) {
  eng::BuildScope scope;
  LevelScreens out;
  out.camera = BuildCameraRig({.cameraOffset = def.camera.offset, .lookAhead = def.camera.lookAhead,
                               .fieldOfView = def.camera.fieldOfView},
                              level.player.player);

  std::vector<NodeController*> nodes;
  for (const BuiltNode& n : level.nodes) nodes.push_back(n.node);
  out.upgradeZone = BuildUpgradeZone(def.upgradeZone, nodes);

  UpgradePanelDef panel;
  panel.rows = def.upgradeRows;
  out.upgradePanel = BuildUpgradePanel(panel, level.hud.ui);
  out.soundButton = BuildSoundButton();

  // The first minute of World 0 and World 1 is guided; World 0's also tours the first pay zone.
  if (def.level == 0 || def.level == 1) {
    GuideDef guide;
    for (const prefabs::StarterSpotsParts& set : level.starterSpots)
      for (FirstMoneyPos* spot : set.spots) guide.starterSpots.push_back(&spot->gameObject());
    // The zone comes from the built level and the name from its definition, so each list is
    // checked before front(). BuildGuide accepts a null zone and leaves that mission without an
    // arrow.
    if (!level.nodes.empty() && !level.nodes.front().areas.empty()) {
      guide.firstPayZone = level.nodes.front().areas.front().payZone.zone;
      if (!def.nodes.empty() && !def.nodes.front().areas.empty()) guide.firstAreaName = def.nodes.front().areas.front().name;
    }
    guide.upgradeZone = out.upgradeZone.root;
    if (def.level == 1) {
      // The buy mission keeps its arrow but gets no camera target.
      guide.tourFirstArea = false;
      guide.hints = kWorld1Hints;
    }
    out.guide = BuildGuide(guide);
  }
  return out;
}

void AddLevelScreens(const LevelDef& def, BuiltLevel& level) { BuildLevelScreens(def, level); }

}  // namespace screen_prefabs
