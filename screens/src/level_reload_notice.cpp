/*
 * Puts a short text on a plate at the top of the screen and hides it again after a set time. The
 * first Show builds the plate and later ones reuse it, changing its colour, text and timer. Update
 * then checks the elapsed real time each frame and hides the plate without destroying it.
 */
#include "screens/level_reload_notice.h"

#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/time.h"
#include "ui_build.h"

namespace {

glm::vec4 Color(const float (&c)[4]) { return {c[0], c[1], c[2], c[3]}; }

}  // namespace

LevelReloadNotice* LevelReloadNotice::Find() { return eng::Engine::Get().FindObjectOfType<LevelReloadNotice>(); }

void LevelReloadNotice::Show(const std::string& text, bool error) {
  LevelReloadNotice* notice = Find();
  if (!notice) {
    eng::GameObject* plate = ui_build::TopNoticePlate("LevelReloadNotice", 96, 230.0f, {480.0f, 150.0f});
    eng::Image* fill = ui_build::Fill(*plate, Color(kDoneColor), /*takesPointer=*/false);
    eng::Text* label = ui_build::InnerLabel(*plate, "", 18.0f);
    // The component sits on the plate's parent, so hiding the plate does not deactivate the object
    // that carries it.
    notice = plate->transform().parent()->gameObject().AddComponent<LevelReloadNotice>();
    notice->plate = plate;
    notice->fill = fill;
    notice->label = label;
  }
  if (eng::Image* f = notice->fill.get()) f->color = Color(error ? kErrorColor : kDoneColor);
  if (eng::Text* l = notice->label.get()) l->text = text;
  if (eng::GameObject* p = notice->plate.get()) p->SetActive(true);
  // A second Show while the plate is still up restarts the full wait.
  notice->shownAt_ = eng::Time::realtimeSinceStartup();
  notice->showFor_ = error ? kErrorSeconds : kShowSeconds;
}

bool LevelReloadNotice::showing() const {
  const eng::GameObject* p = plate.get();
  return p != nullptr && p->activeSelf();
}

const std::string& LevelReloadNotice::text() const {
  // Gives the returned reference something to bind to when the label is gone.
  static const std::string none;
  const eng::Text* l = label.get();
  return l ? l->text : none;
}

void LevelReloadNotice::Update() {
  eng::GameObject* p = plate.get();
  if (p == nullptr || !p->activeSelf()) return;
  if (eng::Time::realtimeSinceStartup() - shownAt_ >= showFor_) p->SetActive(false);
}
