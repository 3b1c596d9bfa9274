/*
 * Runs guide missions as a small state machine: repeated listener calls take a mission from
 * waiting through listening to done. The base listener finds the mission's index, shows its guide
 * and calls Begin once, then polls GoalReached. Each subclass supplies the goal test, and one also
 * uses Begin to prepare a camera tour. On success the listener stores progress, adds a level event
 * and hands over to the next index.
 */
#include "screens/world0_missions.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "framework/level_events.h"
#include "gameplay/buy_area_controller.h"
#include "gameplay/camera_controller.h"
#include "gameplay/joystick.h"
#include "gameplay/player_controller.h"
#include "gameplay/ui_manager.h"
#include "save/static_data.h"
#include "screens/mission_manager.h"
#include "screens/upgrade_controller.h"

// --- GuideMission -------------------------------------------------------------------------------

void GuideMission::MissionStartListener() {
  if (phase_ == Phase::Done) return;
  MissionManager* guide = MissionManager::Instance();
  if (guide == nullptr) return;
  if (phase_ == Phase::Waiting) {
    index_ = guide->IndexOf(this);
    if (index_ < 0) {
      eng::Log::Error("{}: not in the mission guide's list: add it to MissionManager.missions", name());
      phase_ = Phase::Done;
      return;
    }
    phase_ = Phase::Listening;
    guide->ShowGuide(index_);
    // The guide places arrows by itself for the first mission only.
    if (index_ != 0) guide->ShowArrowInTable(index_);
    Begin(*guide, guide->missions[static_cast<size_t>(index_)]);
  }
  // Also reached in the call that ran Begin, so a goal already met completes at once.
  if (!GoalReached()) return;
  // Set before the calls below, so a nested call to this listener returns early instead of
  // completing twice.
  phase_ = Phase::Done;
  guide->CleanArrowAndText();
  // Progress is the next index: finishing mission 2 stores 3, while the event carries 2.
  StaticData::SetMissionProgress(index_ + 1);
  LevelEvent event;
  event.kind = LevelEventKind::GuideStepDone;
  event.level = index_;
  event.source = this;
  LevelEvents::Add(event);
  guide->NextMission(index_ + 1);
}

// --- The World 0 missions -----------------------------------------------------------------------

bool PickUpStarterMoneyMission::GoalReached() {
  PlayerController* player = PlayerController::Instance();
  return player != nullptr && player->GetMoney() >= moneyGoal;
}

void BuyFirstAreaMission::Begin(MissionManager& /*guide*/, const Mission& mission) {
  tourTarget_ = mission.cameraTarget.get();
  tourPending_ = tourTarget_.get() != nullptr;
}

bool BuyFirstAreaMission::GoalReached() {
  // The tour waits for an exactly zero joystick direction, and is tried once even if the target or
  // camera is gone.
  if (tourPending_ && glm::dot(Joystick::direction, Joystick::direction) == 0.0f) {
    tourPending_ = false;
    eng::GameObject* target = tourTarget_.get();
    CameraController* camera = CameraController::Instance();
    if (target && camera) camera->ChangeFllowTargetAndBack(target->transform(), tourTime, tourDuration);
  }
  BuyAreaController* zone = payZone.get();
  // A missing zone counts as bought, so the guide can move on.
  if (zone == nullptr) return true;
  return zone->spend >= zone->cost || !zone->gameObject().activeInHierarchy();
}

bool OpenUpgradePanelMission::GoalReached() {
  UIManager* ui = UIManager::Instance();
  // Here a missing UI or panel means not reached yet.
  UpgradeController* panel = ui ? ui->upgradeUI.get() : nullptr;
  return panel != nullptr && panel->gameObject().activeInHierarchy();
}
