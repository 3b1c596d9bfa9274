#include "gameplay/first_money_pos.h"

#include "engine/resources.h"
#include "gameplay/carrier_tags.h"
#include "gameplay/first_money_area_controller.h"
#include "gameplay/i_carryer.h"
#include "gameplay/money_controller.h"

void FirstMoneyPos::Start() { Creat(); }

void FirstMoneyPos::Creat() {
  eng::GameObject* item = eng::Resources::Instantiate(moneyModle, &transform());
  if (item == nullptr) return;  // unknown template: logged by Resources
  item->transform().SetLocalPosition(glm::vec3(0.0f));
  // A spot always shows money, whatever else the template could be.
  if (auto* mc = item->GetComponent<MoneyController>())
    if (mc->money) mc->money->SetActive(true);
  money = item;
  empty = false;
}

void FirstMoneyPos::OnTriggerStay(eng::Collider& other) {
  if (empty) return;
  if (!IsCarrierTag(other.gameObject())) return;
  auto* carryer = other.gameObject().GetComponent<ICarryer>();
  if (carryer == nullptr || carryer->Max(ItemType::Money)) return;
  // Physics steps run before first-frame hooks, so a carrier can stand here before the first
  // item is placed: there is nothing to give yet.
  eng::GameObject* item = money.get();
  if (item == nullptr) return;
  carryer->PickUp(ItemType::Money, &item->transform());
  if (FirstMoneyAreaController* manager = firstMoneyAreaController.get()) manager->SetEmpty(this);
  empty = true;
}
