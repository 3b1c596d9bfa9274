/*
 * Switches on the visual that matches the given item type; a visual that is not set leaves the
 * item unchanged.
 */
#include "gameplay/money_controller.h"

void MoneyController::Creat(ItemType itemType) {
  eng::GameObject* visual = nullptr;
  switch (itemType) {
    case ItemType::HotDog:
      visual = hotdog.get();
      break;
    case ItemType::Diamond:
      visual = diamond.get();
      break;
    case ItemType::Money:
      visual = money.get();
      break;
  }
  if (visual) visual->SetActive(true);
}
