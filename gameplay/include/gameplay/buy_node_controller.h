#pragma once
// A next-node pay zone. It takes carried money like an area pay zone, but the price and the paid
// amount are its node's, so every pay zone of one node counts toward the same total and shows
// it; each zone keeps its own cool-down. At the price the node is finished.
#include <string>

#include "engine/collider.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/text.h"

class NodeController;

class BuyNodeController : public eng::Component {
 public:
  eng::Transform* moneyPos = nullptr;  // where paid items fly to; set per scene object
  eng::Ref<eng::Text> text;            // price label
  eng::Ref<NodeController> nodeController;
  float coolDown = 0.0f;  // 0 means ready

  // Records the node and shows "$0/<price>00".
  void SetNode(NodeController* node);
  // Shows the node's paid amount: "$<spend>00/<price>00".
  void ChangeText();
  eng::Routine CoolDown();

 public:
  // Engine hooks; public, as the engine reads which ones a class overrides.
  void OnTriggerStay(eng::Collider& other) override;
  void OnDisable() override;
};
