#pragma once
// The scene builder of a level: it turns a checked LevelDef (level_file.h) into the objects of a
// level scene, wired the way the level flow expects them:
//
//   LevelManager         level, maxUpgradeLevel and the nodes in order
//   Canvas               the HUD (money label, joystick) and the next-level screen
//   Player               at the level's start
//   Ground               the ground quad and its fence
//   Node <id>            NodeController; its children:
//     Content            the areas and the next-node pay zones; listed first among the node's
//                        open models, so opening the node shows them (inactive for nodes > 0)
//       <area>           AreaController with its pay zone, generator (off), models, aiTarget
//       <zone>           BuyNodeController, off until the node's areas are all bought
//     open and close models of the node
//   FirstMoneyArea ...   the starter money spots
//   decorations
//
// Node 0 starts open: its content and open models shown, its close models hidden. The later
// nodes start closed: content and open models hidden, close models shown, until ShowNode.
//
// Parts of a level that live in higher layers (the upgrade panel, the camera rig, the mission
// guide) are added by add-ons, which run inside the same build scope right after the level is
// built, so every creation hook sees them wired.
#include <functional>
#include <span>
#include <vector>

#include "engine/game_object.h"
#include "gameplay/level_def.h"
#include "gameplay/prefabs.h"

class AreaController;
class BuyNodeController;
class LevelManager;
class NodeController;

struct BuiltArea {
  AreaController* area = nullptr;
  prefabs::PayZoneParts payZone;
  prefabs::GeneratorParts generator;
  eng::GameObject* modle = nullptr;
  eng::GameObject* whiteModle = nullptr;
};

struct BuiltNode {
  NodeController* node = nullptr;
  eng::GameObject* content = nullptr;
  std::vector<BuiltArea> areas;
  std::vector<prefabs::NextNodeZoneParts> nextNodeZones;
  std::vector<eng::GameObject*> openModels;  // the file's, without the content
  std::vector<eng::GameObject*> closeModels;
};

struct BuiltLevel {
  LevelManager* levelManager = nullptr;
  prefabs::HudParts hud;
  prefabs::PlayerParts player;
  eng::GameObject* ground = nullptr;
  std::vector<BuiltNode> nodes;
  std::vector<prefabs::StarterSpotsParts> starterSpots;
  std::vector<eng::GameObject*> decorations;
};

// Adds a higher layer's part to a freshly built level.
using LevelAddOn = std::function<void(const LevelDef& def, BuiltLevel& level)>;

// Builds the level into the active scene, then runs the add-ons in order.
BuiltLevel BuildLevel(const LevelDef& def, std::span<const LevelAddOn> addOns = {});

// A model under `parent` (the scene root when null); `active` is its starting state.
eng::GameObject* BuildModel(const ModelDef& def, eng::Transform* parent, bool active = true);
