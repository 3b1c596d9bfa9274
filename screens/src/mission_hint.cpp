/*
 * Shows the current guide mission's hint on a plate while that mission is listening, and hides the
 * plate otherwise. Update polls each frame instead of being told of changes. Once the next-level
 * screen is up, it also clears the guide's arrows.
 */
#include "screens/mission_hint.h"

#include "gameplay/ui_manager.h"
#include "save/static_data.h"
#include "screens/mission_manager.h"
#include "screens/world0_missions.h"

std::string_view MissionHint::Current() {
  const MissionManager* guide = MissionManager::Instance();
  if (guide == nullptr) return {};
  const int32_t index = StaticData::MissionProgress();
  // Progress past the last mission means the guide is done, so there is no hint.
  if (index < 0 || static_cast<size_t>(index) >= guide->missions.size()) return {};
  const auto* mission = dynamic_cast<const GuideMission*>(guide->missions[static_cast<size_t>(index)].missionEvent);
  if (mission == nullptr || mission->phase() != GuideMission::Phase::Listening) return {};
  // The view points into the mission's own string, so use it at once and do not store it.
  return mission->hint;
}

bool MissionHint::LevelOver() {
  const UIManager* ui = UIManager::Instance();
  const eng::GameObject* screen = ui ? ui->nextLevelUI.get() : nullptr;
  return screen != nullptr && screen->activeInHierarchy();
}

void MissionHint::Update() {
  eng::GameObject* shown = plate.get();
  if (shown == nullptr) return;
  // The level is over: the guide steps aside, its pointers with its hint, for the celebration.
  const bool over = LevelOver();
  if (over && !guideCleared_) {
    // The flag limits the clean-up to one frame, though the screen stays up for many.
    guideCleared_ = true;
    if (MissionManager* guide = MissionManager::Instance()) guide->CleanArrowAndText();
  }
  const std::string_view hint = over ? std::string_view() : Current();
  if (hint.empty()) {
    if (shown->activeSelf()) shown->SetActive(false);
    return;
  }
  if (eng::Text* t = text.get(); t != nullptr && t->text != hint) t->text.assign(hint.data(), hint.size());
  if (!shown->activeSelf()) shown->SetActive(true);
}
