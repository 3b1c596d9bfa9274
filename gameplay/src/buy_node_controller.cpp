/*
 * Collects the price of the next node from carriers in the zone, keeping the running total on the
 * NodeController rather than in the zone itself.
 */
#include "gameplay/buy_node_controller.h"

#include "gameplay/node_controller.h"
#include "gameplay/pay_zone.h"

void BuyNodeController::SetNode(NodeController* node) {
  nodeController = node;
  if (text && node) text->text = "$0/" + std::to_string(node->nextNodeCost) + "00";
}

// The label is made from the node's own total, so it also fits payments taken by another zone that
// holds the same node.
void BuyNodeController::ChangeText() {
  NodeController* node = nodeController.get();
  if (text && node) text->text = payzone::Label(node->spend, node->nextNodeCost);
}

void BuyNodeController::OnDisable() {
  // Deactivation stops the cool-down routine mid-count; a zone shown again must not stay closed.
  coolDown = 0.0f;
}

void BuyNodeController::OnTriggerStay(eng::Collider& other) {
  if (coolDown != 0.0f) return;
  NodeController* node = nodeController.get();
  if (node == nullptr || node->spend >= node->nextNodeCost) return;
  ICarryer* carryer = payzone::PayingCarrier(other);
  if (carryer == nullptr) return;

  payzone::TakeOneItem(*carryer, moneyPos);
  StartRoutine(CoolDown(), "CoolDown");
  ++node->spend;
  node->ChangeText();
  payzone::RaisePaid(*this, other.gameObject(), EventPayTarget::Node, node->nodeID, -1, node->spend,
                     node->nextNodeCost);
  // With a `nextNodeCost` of 3, the item that takes `spend` from 2 to 3 finishes the node.
  if (node->spend >= node->nextNodeCost) node->FinishNode();
}

eng::Routine BuyNodeController::CoolDown() { return payzone::CoolDown(coolDown); }
