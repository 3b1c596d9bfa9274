#pragma once
// An item generator: it spawns an item every 100 / creatSpeed seconds onto a grid of piles
// beside it, up to a capacity, and pauses its countdown while full. Capacity and rate grow with
// the coin level.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/collider.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/text.h"
#include "gameplay/item_type.h"

class MoneyCreater : public eng::Component {
 public:
  // Grid spacing: along local x, upwards per layer, and towards local -z per row.
  static constexpr float kColumnSpacing = 0.9f;
  static constexpr float kLayerSpacing = 0.18f;
  static constexpr float kRowSpacing = 0.4f;
  static constexpr float kCountDownStart = 100.0f;

  int32_t width = 1;   // columns (>= 1)
  int32_t length = 1;  // rows (>= 1)
  // Resource path of the item template to spawn (it carries a MoneyController).
  std::string money;
  ItemType itemType = ItemType::Money;
  int32_t maxBase = 0;
  int32_t creatSpeedBase = 0;
  eng::Ref<eng::Text> text;              // rate label
  eng::Ref<eng::BoxCollider> workArea;   // carried without behaviour

  int32_t max = 0;         // capacity in items; set by LevelUp
  int32_t creatSpeed = 0;  // money units per second; set by LevelUp
  float countDown = kCountDownStart;
  // Spawned items on the grid, in spawn order.
  std::vector<eng::Ref<eng::GameObject>> moneyStack;

  void LevelUp(int level);
  // The rate (money units per second) of a generator of base rate `base` at a coin level.
  static int32_t RateFor(int32_t base, int level);
  // The capacity (items) of a generator of base capacity `base` at a coin level.
  static int32_t MaxFor(int32_t base, int level);
  bool Empty() const { return moneyStack.empty(); }
  // Takes the most recently spawned item; the stack must not be empty (test Empty first).
  eng::Transform* Pick();
  ItemType GetItemType() const { return itemType; }
  void CreatMoney();

  // Where the k-th item of a pile lies, in the generator's local space.
  static glm::vec3 GridPosition(int32_t k, int32_t width, int32_t length);
  // The rate label's text: "$20/s".
  static std::string RateText(int32_t creatSpeed);

 public:
  // Engine hooks; public, as the engine reads which ones a class overrides.
  void Awake() override;
  void Update() override;
};
