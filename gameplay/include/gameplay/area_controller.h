#pragma once
// One purchasable area of a node: a white placeholder until its pay zone is paid, then its
// finished model and a running generator. What must survive a restart lives in the node's
// save entry; the node replays it through InitUnlock at the level start.
#include <cstdint>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"

class BuyAreaController;
class MoneyAreaController;
class NodeController;

class AreaController : public eng::Component {
 public:
  // Set per scene object.
  eng::Ref<BuyAreaController> buyArea;
  // The generator's pick-up zone; its object is the generator's too, so switching it on starts
  // the generator.
  eng::Ref<MoneyAreaController> moneyArea;
  eng::Ref<eng::GameObject> modle;
  eng::Ref<eng::GameObject> whiteModle;
  // The point of the area that hired helpers walk through on their way to its pay zone.
  eng::Transform* aiTarget = nullptr;

  // Set by the node on its creation.
  int32_t areaID = 0;
  eng::Ref<NodeController> nodeController;

  void SetNode(NodeController* node, int ID);
  // The purchase: the visible part, then the node's record.
  void Unlock();
  // The visible part of a purchase, without touching the save record; also replays one.
  void InitUnlock();
  void ChangeColor();
  // Bought, by the node's save entry (false while the record has none).
  bool IsBought() const;
  // Hands the coin level to the area's generator.
  void LevelUp(int level);

 public:
  // Engine hooks; public, as the engine reads which ones a class overrides.
  void Awake() override;
};
