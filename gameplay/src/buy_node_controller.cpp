#include "gameplay/buy_node_controller.h"

#include <fmt/format.h>

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "gameplay/carrier_tags.h"
#include "gameplay/i_carryer.h"
#include "gameplay/node_controller.h"

void BuyNodeController::SetNode(NodeController* node) {
  nodeController = node;
  if (text && node) text->text = fmt::format("$0/{}00", node->nextNodeCost);
}

void BuyNodeController::ChangeText() {
  NodeController* node = nodeController.get();
  if (text && node) text->text = fmt::format("${}00/{}00", node->spend, node->nextNodeCost);
}

void BuyNodeController::OnDisable() {
  // Deactivation stops the cool-down routine mid-count; a zone shown again must not stay closed.
  coolDown = 0.0f;
}

void BuyNodeController::OnTriggerStay(eng::Collider& other) {
  if (coolDown != 0.0f) return;
  NodeController* node = nodeController.get();
  if (node == nullptr || node->spend >= node->nextNodeCost) return;
  if (!IsCarrierTag(other.gameObject())) return;
  auto* carryer = other.gameObject().GetComponent<ICarryer>();
  if (carryer == nullptr || carryer->Empty(ItemType::Money)) return;

  if (eng::Transform* item = carryer->PutDown(ItemType::Money)) {
    item->SetParent(moneyPos, true);
    eng::Ref<eng::GameObject> flying(&item->gameObject());
    eng::Tweens::LocalMove(*item, glm::vec3(0.0f), kFlightSeconds).OnComplete([flying] {
      eng::Object::Destroy(flying.get());
    });
  }
  StartRoutine(CoolDown(), "CoolDown");
  ++node->spend;
  node->ChangeText();
  if (node->spend >= node->nextNodeCost) node->FinishNode();
}

eng::Routine BuyNodeController::CoolDown() {
  coolDown = kCoolDownSeconds;
  while (coolDown > 0.0f) {
    coolDown -= eng::Time::deltaTime();
    co_await eng::NextFrame{};
  }
  coolDown = 0.0f;
}
