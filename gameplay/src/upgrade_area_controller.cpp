/*
 * Adds up the time the player stays in the trigger, shows it on a ring and opens the upgrade panel
 * at kOpenSeconds.
 */
#include "gameplay/upgrade_area_controller.h"

#include "engine/game_object.h"
#include "engine/time.h"
#include "gameplay/carrier_tags.h"
#include "gameplay/ui_manager.h"

void UpgradeAreaController::SetFill(float amount) {
  if (eng::Image* ring = circle.get()) ring->fillAmount = amount;
}

void UpgradeAreaController::OnTriggerStay(eng::Collider& other) {
  if (isOpen || !other.gameObject().CompareTag(kPlayerTag)) return;
  progress += eng::Time::deltaTime();
  SetFill(progress);
  if (progress >= kOpenSeconds) {
    // Stays set until the player leaves, so standing on does not open the panel again.
    isOpen = true;
    if (UIManager* ui = UIManager::Instance()) ui->OpenUpgradeUI(nodes);
  }
}

void UpgradeAreaController::OnTriggerExit(eng::Collider& other) {
  if (!other.gameObject().CompareTag(kPlayerTag)) return;
  progress = 0.0f;
  SetFill(0.0f);
  isOpen = false;
}
