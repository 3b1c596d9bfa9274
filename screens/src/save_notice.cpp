/*
 * Puts up a warning plate once SaveManager counts a failed save, and takes it down after
 * kShowSeconds of real time. Update then disables itself, so later failures in the same run show
 * nothing more.
 */
#include "screens/save_notice.h"

#include "engine/time.h"
#include "save/save_manager.h"
#include "ui_build.h"

SaveNotice* SaveNotice::Build() {
  eng::GameObject* plate = ui_build::TopNoticePlate("SaveNotice", 95, 160.0f, {460.0f, 56.0f});
  ui_build::Fill(*plate, {0.62f, 0.12f, 0.1f, 0.92f}, /*takesPointer=*/false);
  ui_build::InnerLabel(*plate, kText, 28.0f);
  // The component goes on the plate's parent, which stays active while SetActive shows and hides
  // the plate below it.
  auto* notice = plate->transform().parent()->gameObject().AddComponent<SaveNotice>();
  notice->plate = plate;
  return notice;
}

void SaveNotice::Update() {
  eng::GameObject* p = plate.get();
  if (p == nullptr) return;
  const float now = eng::Time::realtimeSinceStartup();
  if (!shown()) {
    if (SaveManager::Counts().failed == 0) return;
    shownAt_ = now;
    p->SetActive(true);
    return;
  }
  if (now - shownAt_ < kShowSeconds) return;
  p->SetActive(false);
  set_enabled(false);  // once a run
}
