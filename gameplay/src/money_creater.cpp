/*
 * Fills a grid with items up to a cap and hands them out from the end. LevelUp derives cap and
 * rate from their bases, Update runs a countdown scaled by the rate, and CreatMoney instantiates
 * an item, places it and raises an ItemMade event. All share moneyStack, whose size is both the
 * fill level and the index of the next slot, so a slot freed by Pick is the next one filled.
 */
#include "gameplay/money_creater.h"

#include <fmt/format.h>

#include "engine/resources.h"
#include "engine/time.h"
#include "framework/level_events.h"
#include "gameplay/money_controller.h"

void MoneyCreater::Awake() { LevelUp(0); }

void MoneyCreater::LevelUp(int level) {
  max = MaxFor(maxBase, level);
  creatSpeed = RateFor(creatSpeedBase, level);
  if (text) text->text = RateText(creatSpeed);
}

// With base 5, level 0 gives 10 * 0.5 = 5, and level 1 gives 15 * 0.5 = 7.5, cut to 7.
int32_t MoneyCreater::MaxFor(int32_t base, int level) {
  // The product wraps as a 32-bit integer before the halving truncates.
  const int64_t product = static_cast<int64_t>(base) * (static_cast<int64_t>(level) + 2);
  return static_cast<int32_t>(static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(product))) * 0.5f);
}

// Level 0 returns the base; base 3 at level 1 gives 15 * 0.25 = 3.75, cut to 3.
int32_t MoneyCreater::RateFor(int32_t base, int level) {
  // The product wraps as a 32-bit integer before the quartering truncates.
  const int64_t product = static_cast<int64_t>(base) * (static_cast<int64_t>(level) + 4);
  return static_cast<int32_t>(static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(product))) * 0.25f);
}

std::string MoneyCreater::RateText(int32_t rate) { return fmt::format("${}/s", rate); }

// Slots fill along a row, then row by row, then layer by layer: k = 7 with w = 3 and l = 2 is
// layer 1, row 0, column 1. Both sizes must be at least 1, or the divisions are by zero;
// CreatMoney checks this first.
glm::vec3 MoneyCreater::GridPosition(int32_t k, int32_t w, int32_t l) {
  const int32_t layerSize = w * l;
  const int32_t layer = k / layerSize;
  const int32_t a = k % layerSize;
  const int32_t row = a / w;
  const int32_t column = a % w;
  return {kColumnSpacing * static_cast<float>(column), kLayerSpacing * static_cast<float>(layer),
          -kRowSpacing * static_cast<float>(row)};
}

eng::Transform* MoneyCreater::Pick() {
  while (!moneyStack.empty()) {
    eng::GameObject* go = moneyStack.back().get();
    moneyStack.pop_back();
    // Entries whose object is already gone are dropped and the search goes on downwards; null
    // means nothing was left.
    if (go) return &go->transform();
  }
  return nullptr;
}

void MoneyCreater::Update() {
  // A full stack also freezes the countdown, which resumes from where it stood once an item is
  // taken.
  if (static_cast<int64_t>(moneyStack.size()) >= max) return;
  countDown -= eng::Time::deltaTime() * static_cast<float>(creatSpeed);
  if (countDown < 0.0f) {
    countDown = kCountDownStart;
    CreatMoney();
  }
}

void MoneyCreater::CreatMoney() {
  if (width < 1 || length < 1) {
    eng::Log::Error("generator '{}' has a {}x{} grid: width and length must be at least 1", name(), width, length);
    return;
  }
  // Read before the push, so that the first item gets slot 0.
  const auto k = static_cast<int32_t>(moneyStack.size());
  eng::GameObject* item = eng::Resources::Instantiate(money, &transform());
  if (item == nullptr) return;  // unknown template: logged by Resources
  moneyStack.emplace_back(item);
  if (auto* mc = item->GetComponent<MoneyController>()) mc->Creat(itemType);
  item->transform().SetLocalPosition(GridPosition(k, width, length));
  LevelEvent event;
  event.kind = LevelEventKind::ItemMade;
  event.amount = 1;
  event.source = this;
  event.at = item->transform().position();
  LevelEvents::Add(event);
}
