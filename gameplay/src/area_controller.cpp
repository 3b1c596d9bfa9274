#include "gameplay/area_controller.h"

#include "engine/log.h"
#include "framework/level_events.h"
#include "gameplay/buy_area_controller.h"
#include "gameplay/money_area_controller.h"
#include "gameplay/money_creater.h"
#include "gameplay/node_controller.h"

void AreaController::Awake() {
  if (BuyAreaController* zone = buyArea.get()) {
    // Held by handle: the zone may outlive a destroyed area only within the same scene, and
    // then the callback must find nothing.
    eng::Ref<AreaController> self(this);
    zone->Unlock([self] {
      if (AreaController* area = self.get()) area->Unlock();
    });
  } else {
    eng::Log::Error("AreaController \"{}\": no buyArea: set the area's pay zone", gameObject().name());
  }
}

void AreaController::SetNode(NodeController* node, int ID) {
  nodeController = node;
  areaID = ID;
  if (BuyAreaController* zone = buyArea.get()) {
    zone->nodeID = node ? node->nodeID : -1;
    zone->areaID = ID;
  }
}

void AreaController::Unlock() {
  InitUnlock();
  NodeController* node = nodeController.get();
  LevelEvent event;
  event.kind = LevelEventKind::AreaBought;
  event.node = node ? node->nodeID : -1;
  event.area = areaID;
  event.source = this;
  event.at = transform().position();
  LevelEvents::Add(event);
  if (node) node->UnlockArea(areaID);
}

void AreaController::InitUnlock() {
  if (BuyAreaController* zone = buyArea.get()) zone->gameObject().SetActive(false);
  // Switching the zone on runs the generator's creation hook (coin level 0) when it is the
  // first time, so the node's level is applied after it.
  if (MoneyAreaController* zone = moneyArea.get()) zone->gameObject().SetActive(true);
  NodeController* node = nodeController.get();
  LevelUp(node ? node->GetCoinLevel() : 0);
  ChangeColor();
}

bool AreaController::IsBought() const {
  const NodeController* node = nodeController.get();
  return node != nullptr && node->IsAreaBought(areaID);
}

void AreaController::ChangeColor() {
  if (eng::GameObject* white = whiteModle.get()) white->SetActive(false);
  if (eng::GameObject* model = modle.get()) model->SetActive(true);
}

void AreaController::LevelUp(int level) {
  MoneyAreaController* zone = moneyArea.get();
  if (zone && zone->moneyCreater) zone->moneyCreater->LevelUp(level);
}
