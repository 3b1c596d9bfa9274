#pragma once
// One node of a level: a group of areas bought one by one. When all are bought the node shows
// its next-node pay zones (or, without a next-node price, finishes at once); a finished node
// hands over to the level manager, which opens the next node or the next-level screen.
//
// The node's lasting state (bought areas, finished flag, staff and coin levels) is its entry in
// the save record, `SaveManager::Instance()->data.nodes[nodeID]`; nothing here writes the file.
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "gameplay/prefab_defs.h"

class AreaController;
class BuyNodeController;
class StaffController;
struct Node;

class NodeController : public eng::Component {
 public:
  // Set per scene object. nodeID is the node's index in the level manager's list and in the
  // save record's node list.
  int32_t nodeID = 0;
  std::vector<eng::Ref<eng::GameObject>> openModles;   // shown when the node opens
  std::vector<eng::Ref<eng::GameObject>> closeModles;  // hidden when the node opens
  std::vector<eng::Ref<AreaController>> areas;         // in area-id order
  std::vector<eng::Ref<BuyNodeController>> buyAreas;   // hidden until every area is bought
  int32_t nodeBase = 0;      // base price of the staff and coin upgrades
  int32_t nextNodeCost = 0;  // items; 0: no next-node purchase

  // Items paid toward the next node, shared by all of its pay zones; not saved.
  int32_t spend = 0;

  // Hired helpers: one per staff level, at most staffCap, appearing at staffSpawn (world) under
  // staffParent (the node's own object when null; the level builder gives the node's content,
  // which is shown when the node opens). Only an open, unfinished node hires: a closed node's
  // helpers would stand hidden, and a finished node's helpers move on to the next node. Set per
  // scene object.
  int32_t staffCap = 3;
  glm::vec3 staffSpawn{0.0f};
  eng::Transform* staffParent = nullptr;
  StaffDef staffDef;
  // The helpers working for the node, in order: those it hired and those it took over from the
  // node before it; they leave with the level's scene.
  std::vector<eng::Ref<StaffController>> staff;
  // Helpers this node hired itself.
  int32_t hires = 0;

  // One false per area: the node's fresh save entry.
  std::vector<bool> GetArea() const;
  void UnlockArea(int ID);
  void InitUnlock(int ID);
  void ShowBuyArea();
  void ChangeText();
  void FinishNode();
  void ShowNode();
  int GetCoinLevel() const;
  int GetStaffLevel() const;
  void LevelUpCoin();
  void InitLevelUpCoin(int level);
  // Adds one to the saved staff level (the argument is not used) and hires for it.
  void LevelUpStaff(int level);
  // Hires helpers until the node has one per staff level, up to staffCap, counting those it took
  // over; never dismisses. Nothing while the node is closed or finished.
  void InitLevelUpStaff(int level);
  // The helpers of `finished` (the node before it, just finished) work for this node from now.
  void TakeOverStaff(NodeController& finished);
  // The node's content is shown: node 0 from the start, the others once the node before is
  // finished.
  bool IsOpen() const;

  // The node's save entry, or nullptr (with an error in the log) when the record has none: the
  // level start creates every entry before play.
  Node* Entry() const;
  // The same for readers that may look before the level start: nullptr, quietly, while there
  // is no save manager or no entry yet.
  const Node* FindEntry() const;
  // By the save entry: area ID bought; the node finished (its next node opened or the level
  // completed).
  bool IsAreaBought(int ID) const;
  bool IsFinished() const;

 public:
  // Engine hooks; public, as the engine reads which ones a class overrides.
  void Awake() override;
};
