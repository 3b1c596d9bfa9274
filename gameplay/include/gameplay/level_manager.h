#pragma once
// The per-level manager: the values play reads (move speed, collect pause, top upgrade level),
// the two formulas that recompute the speeds from upgrade levels, and the level flow: before
// the first frame it brings the scene in line with the save record (the right level scene, the
// upgrade levels, the replay of the saved purchases, or a new node list), it opens the next node
// when one is finished, and it moves to the next level.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ref.h"
#include "framework/scene_singleton.h"

class NodeController;
struct Node;
struct UserData;

class LevelManager : public SceneSingleton<LevelManager> {
 public:
  // The highest level of every upgrade row; set per scene object.
  int32_t maxUpgradeLevel = 0;
  // Distance units per second; read by the player's movement every frame.
  float moveSpeed = 5.0f;
  // Seconds between two items handed over by one pick-up zone; read at the start of each pause.
  float carrySpeed = 0.15f;

  // The level number of this scene, and its nodes in order (entry i has nodeID i); set per scene
  // object. A manager without nodes only holds the values above: there is no level to start.
  int32_t level = 0;
  std::vector<eng::Ref<NodeController>> nodeControllers;

  // Levels run 0, 1, 0, 1, ...
  static constexpr int32_t kHighestLevel = 1;

  // 5 + 0.5 x level.
  void UpgradeMoveSpeed(int level);
  // 0.15 x 0.9^level, the power taken in single precision.
  void UpgradeCarrySpeed(int level);

  static float MoveSpeedFor(int level);
  static float CarrySpeedFor(int level);

  // Node nodeID is finished: opens the next node, which takes over its helpers, or after the last
  // one the next-level screen.
  void UnlockNode(int nodeID);
  // Replaces the record with a new one for the next level (written at once), clears the
  // preferences, asks for an interstitial and loads the next level's scene.
  void NextLevel();
  // Loads the scene "World <level>" in place of the current one.
  void JumpLevel(int level);
  static std::string SceneNameOf(int level);

 public:
  // Engine hooks; public, as the engine reads which ones a class overrides. The level start
  // runs in the first-frame hook, after every object of the scene has had its creation hook.
  void Start() override;

 private:
  void StartLevel();
  // Brings each saved upgrade level into 0..maxUpgradeLevel and each node's staff and coin
  // level to 0 or more, with a warning per value changed.
  void ClampSavedLevels(UserData& data) const;
  // Brings a saved node list to the shape of this scene's nodes; true if it had to change.
  bool FitNodeList(std::vector<Node>& nodes) const;
};
