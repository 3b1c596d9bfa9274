#pragma once
// A hired helper of the open node. It carries like the player (a money stack on its back, under
// its own limit) and walks on its own at its own speed: it fills its stack at the best pile of the
// level's bought areas (the fullest for the walk, finished nodes' piles included, as they keep
// filling), carries it to an open pay zone of its node (an unbought area, walking in by way of
// the area's aiTarget, else a next-node zone) and stands there while the zone takes the money.
// When its node is finished the next node takes it over (LevelManager::UnlockNode); with no node
// left it empties its stack into the nearest open pay zone of the level, and only when nothing
// at all is left to pay does it wait beside the player's upgrade zone. It touches the game only
// through the zones' own rules: it stands in their trigger volumes tagged "Staff", and they take
// or give items as they would with the player, cool-downs included.
//
// It plans only when something it relies on changed: it arrived, its stack filled or emptied,
// its zone closed or its pile ran dry; while it has nothing to do it looks again a few times a
// second. Walking goes round walls with the same detours as the bot (Navigator). Everything it
// does is paced by game time, so it stands still while the time scale is 0 (an ad covers the
// game). Helpers are not saved: the node's staff level brings them back at the level start.
#include <glm/glm.hpp>

#include <cstdint>

#include "engine/animator.h"
#include "engine/character_controller.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "gameplay/carrying.h"
#include "gameplay/i_carryer.h"
#include "gameplay/navigator.h"

class AreaController;
class BuyAreaController;
class BuyNodeController;
class MoneyAreaController;
class NodeController;
class UpgradeAreaController;

class StaffController : public eng::Component, public ICarryer {
 public:
  enum class Task {
    Idle,     // nothing to pick up yet: waits at its spawn point or by a pile
    Collect,  // at a pile, filling its stack
    Deliver,  // on its way to, or standing in, an open pay zone of its node
    Park,     // the level has nothing left to pay: waits beside the upgrade zone
  };

  // Set by the node that hires it.
  eng::Ref<eng::CharacterController> controller;
  eng::Ref<eng::Animator> animator;
  eng::Transform* carryMoney = nullptr;  // the anchor on its back
  eng::Ref<NodeController> node;
  int32_t index = 0;  // among its node's helpers; spreads them out where they wait
  int32_t moneyMax = 20;
  float moveSpeed = 4.0f;

  float aniSpeed = 0.0f;
  bool isWalking = false;
  carrying::ItemStack moneyStack;
  // Money items it has paid into pay zones since it was hired.
  int64_t paid = 0;
  // Game seconds since it was hired, and the part of them it had nothing to do (Idle or Park).
  double seconds = 0.0;
  double waitingSeconds = 0.0;

  // --- ICarryer: money only, like the player ---
  bool Max(ItemType itemType) override;
  bool Empty(ItemType itemType) override;
  void PickUp(ItemType itemType, eng::Transform* item) override;
  eng::Transform* PutDown(ItemType itemType) override;

  int32_t GetMoney() const { return static_cast<int32_t>(moneyStack.size()); }
  Task task() const { return task_; }
  // The zone it works at or walks to (a MoneyAreaController, BuyAreaController or
  // BuyNodeController), if any.
  const eng::Component* target() const { return target_.get(); }

 public:
  // Engine hooks; public, as the engine reads which ones a class overrides.
  void Awake() override;
  void Update() override;

 private:
  // The trigger volume's centre on the ground.
  static glm::vec3 ZoneCenter(const eng::Component& zone);
  // What its target is, so that checking it every frame needs no cast.
  enum class Kind { None, Pile, Area, NextNode, Upgrade };

  // The best pile's zone of the level's bought areas: the most items it can take, for the walk
  // there; nullptr when none is bought.
  MoneyAreaController* BestPile() const;
  // The open pay zone of its node with the smallest price left, and the area it sells (nullptr
  // for a next-node zone); with its node finished, the nearest open pay zone of the level.
  eng::Component* OpenPayZone(AreaController** area, Kind& kind) const;
  static bool AreaOpen(const BuyAreaController& zone);
  static bool NextNodeOpen(const BuyNodeController& zone);
  static bool PileEmpty(const MoneyAreaController& zone);
  // Its target still serves the task it is at; checked every frame, so it stays cheap.
  bool TaskStillHolds() const;
  UpgradeAreaController* UpgradeZone();
  bool full() const { return static_cast<int64_t>(moneyStack.size()) >= moneyMax; }

  // Chooses the task and where to walk; false when it stays where it is.
  bool Plan(glm::vec3& goal, const void*& key);
  void SetTask(Task task, eng::Component* target, Kind kind);
  // A frame's walk towards goal_ from `here`, its place now, at game time `now`.
  void Walk(glm::vec3 here, float now, float dt);
  void Stand();
  void ChangeWalkingState(bool walking);

  // With nothing to do it looks again this often for a pile that filled or a zone that opened.
  static constexpr float kLookSeconds = 0.25f;
  bool planDue_ = true;
  float lookAt_ = 0.0f;
  bool hasGoal_ = false;
  glm::vec3 goal_{0.0f};
  const void* goalKey_ = nullptr;

  Task task_ = Task::Idle;
  Kind kind_ = Kind::None;
  eng::Ref<eng::Component> target_;
  glm::vec3 via_{0.0f};
  bool viaPending_ = false;
  glm::vec3 home_{0.0f};
  eng::Ref<UpgradeAreaController> upgradeZone_;
  bool upgradeZoneSought_ = false;
  // A zone it could not reach is left alone for a while.
  const void* avoided_ = nullptr;
  float avoidedUntil_ = 0.0f;
  Navigator navigator_{Navigator::Tuning{.planPaths = true}};
};
