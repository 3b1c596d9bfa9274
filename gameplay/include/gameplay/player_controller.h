#pragma once
// The player character: the carrier every zone hands items to and takes them from (three
// stacks on its back, the money one mirrored on the HUD label), and its joystick movement with
// the walk blend.
#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/character_controller.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "framework/scene_singleton.h"
#include "gameplay/carrying.h"
#include "gameplay/i_carryer.h"

class PlayerController : public SceneSingleton<PlayerController>, public ICarryer {
 public:
  using ItemStack = carrying::ItemStack;

  // Items on the money stack sit this far apart along the anchor's up axis.
  static constexpr float kStackSpacing = carrying::kStackSpacing;
  // Name of the animator parameter the walk blend drives.
  static constexpr const char* kBlendParameter = carrying::kBlendParameter;

  // --- Movement ---
  eng::Ref<eng::CharacterController> controller;
  eng::Ref<eng::Animator> animator;
  float aniSpeed = 0.0f;
  bool canMove = true;
  glm::vec3 moveDirection{0.0f};
  bool isWalking = false;
  glm::vec2 direction{0.0f};  // stored only

  // --- Carrying ---
  // Anchors on the character's back; the local up axis is the stacking direction.
  eng::Transform* carryMoney = nullptr;
  eng::Transform* carryDiamond = nullptr;  // no operation uses it
  eng::Transform* carryHotDog = nullptr;   // no operation uses it
  int32_t moneyMax = 0;                    // 0 until UpgradeMoneyCarry runs
  int32_t diamondMax = 0;
  int32_t hotDogMax = 0;
  ItemStack moneyStack;
  ItemStack diamondStack;
  ItemStack hotDogStack;

  // --- ICarryer ---
  bool Max(ItemType itemType) override;
  bool Empty(ItemType itemType) override;
  void PickUp(ItemType itemType, eng::Transform* item) override;
  eng::Transform* PutDown(ItemType itemType) override;

  // Carried money items (items, not money units).
  int32_t GetMoney() const { return static_cast<int32_t>(moneyStack.size()); }
  // Destroys the top n money items at once; n <= 0 removes none. The label is rewritten.
  void UseMoney(int n);
  // Money limit = 50 + 30 x level items.
  void UpgradeMoneyCarry(int level);
  // The carry limit at a carry level: 50 + 30 per level, saturated to the int range.
  static int32_t CarryLimitFor(int level);

  // The HUD money text for c carried items under the limit m: "700/5.0k", "2.3k/5.0k"; the
  // decimal separator is the current locale's.
  static std::string MoneyText(int32_t c, int32_t m);
  // What PutDown shows: the same, except that the last item leaving reads "0/5.0k".
  static std::string PutDownMoneyText(int32_t c, int32_t m);

  // --- Movement operations ---
  void Move();
  void ChangeWalkingState(bool walking);
  eng::Routine StartWalk();
  eng::Routine StopWalk();

 public:
  // Engine hooks; public, as the engine reads which ones a class overrides.
  void Awake() override;
  void Update() override;

 private:
  void RefreshMoneyText(const std::string& text);
};
