#pragma once
// The missions that show a new player of World 0 the way: pick up the starter money, buy the
// first area, open the upgrade panel. Each one, once the guide starts it, marks its places with
// arrows; at its goal it clears them, stores the next mission's index and starts that mission.
#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "screens/i_mission_base.h"

class BuyAreaController;
class MissionManager;
struct Mission;

// ---------------------------------------------------------------------------------------------
// GuideMission: the flow the three share. The guide never takes a listener off the update hub,
// so a mission that has reached its goal simply stays quiet from then on.
class GuideMission : public eng::Component, public IMissionBase {
 public:
  enum class Phase { Waiting, Listening, Done };

  // What the player is asked to do, shown while the mission runs (MissionHint); set per scene
  // object.
  std::string hint;

  void MissionStartListener() final;

  Phase phase() const { return phase_; }
  // The mission's place in the guide's list, found when it starts; -1 before.
  int32_t index() const { return index_; }

 protected:
  // Runs once, when the mission starts, after its arrows are placed.
  virtual void Begin(MissionManager& /*guide*/, const Mission& /*mission*/) {}
  virtual bool GoalReached() = 0;

 private:
  Phase phase_ = Phase::Waiting;
  int32_t index_ = -1;
};

// ---------------------------------------------------------------------------------------------
// Done once the player carries at least `moneyGoal` money items.
class PickUpStarterMoneyMission : public GuideMission {
 public:
  int32_t moneyGoal = 1;  // set per scene object

 protected:
  bool GoalReached() override;
};

// ---------------------------------------------------------------------------------------------
// Done once `payZone` has been paid (or taken away by the purchase, as a restart replays it).
// Once it has started and the player is not steering (the mission most often starts in the
// middle of the first drag, which a tour would cut off), the camera tours the mission's camera
// target, the first pay zone: 1.5 seconds in all.
class BuyFirstAreaMission : public GuideMission {
 public:
  eng::Ref<BuyAreaController> payZone;  // set per scene object
  float tourTime = 0.7f;                // seconds the camera watches the pay zone
  float tourDuration = 0.4f;            // seconds of each pan of the tour

  bool tourPending() const { return tourPending_; }

 protected:
  void Begin(MissionManager& guide, const Mission& mission) override;
  bool GoalReached() override;

 private:
  eng::Ref<eng::GameObject> tourTarget_;
  bool tourPending_ = false;
};

// ---------------------------------------------------------------------------------------------
// Done once the upgrade panel is open.
class OpenUpgradePanelMission : public GuideMission {
 protected:
  bool GoalReached() override;
};
