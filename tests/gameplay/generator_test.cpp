// Generators: the grid, the capacity and rate formulas, and the spawn timer.
#include <gtest/gtest.h>

#include "gameplay/money_area_controller.h"
#include "gameplay/money_controller.h"
#include "gameplay/money_creater.h"
#include "gameplay_fixture.h"

namespace {

using GeneratorTest = gptest::GameplayTest;

TEST(GridTest, FillsALayerRowByRowThenStartsTheNext) {
  const glm::vec3 expected[] = {{0, 0, 0},    {0.9f, 0, 0},    {1.8f, 0, 0}, {0, 0, -0.4f},
                                {0.9f, 0, -0.4f}, {1.8f, 0, -0.4f}, {0, 0.18f, 0}};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(MoneyCreater::GridPosition(k, 3, 2), expected[k]) << k;
  EXPECT_EQ(MoneyCreater::GridPosition(13, 3, 2), glm::vec3(0.9f, 0.36f, 0.0f));
  EXPECT_EQ(MoneyCreater::GridPosition(4, 1, 1), glm::vec3(0.0f, 0.72f, 0.0f));
}

TEST_F(GeneratorTest, LevelUpTruncatesTheScaledBasesAndRelabels) {
  GeneratorDef def;
  def.maxBase = 10;
  def.creatSpeedBase = 20;
  auto g = prefabs::BuildGenerator(def);
  // The creation hook runs LevelUp(0).
  EXPECT_EQ(g.creater->max, 10);
  EXPECT_EQ(g.creater->creatSpeed, 20);
  EXPECT_EQ(g.rateLabel->text, "$20/s");

  struct Case {
    int32_t maxBase, rateBase, level, max, rate;
  };
  const Case cases[] = {
      {10, 20, 1, 15, 25}, {10, 20, 2, 20, 30},
      {7, 3, 1, 10, 3},    // 21 * 0.5 = 10.5 -> 10; 15 * 0.25 = 3.75 -> 3
      {-7, -3, 1, -10, -3},  // toward zero, not down
      {0, 0, 3, 0, 0},
      // The products wrap at 32 bits before scaling: 2^30 x 4 wraps to 0, x 3 to -2^30,
      // x 6 to -2^31 and x 5 to 2^30.
      {1 << 30, 1 << 30, 2, 0, -(1 << 29)}, {1 << 30, 1 << 30, 1, -(1 << 29), 1 << 28},
  };
  for (const Case& c : cases) {
    g.creater->maxBase = c.maxBase;
    g.creater->creatSpeedBase = c.rateBase;
    g.zone->LevelUp(c.level);  // the zone forwards to its generator
    EXPECT_EQ(g.creater->max, c.max) << c.maxBase << " level " << c.level;
    EXPECT_EQ(g.creater->creatSpeed, c.rate) << c.rateBase << " level " << c.level;
    EXPECT_EQ(g.rateLabel->text, "$" + std::to_string(c.rate) + "/s");
  }
}

TEST_F(GeneratorTest, SpawnsOnTheGridWithTheVisualOfItsKind) {
  GeneratorDef def;
  def.width = 3;
  def.length = 2;
  def.maxBase = 8;
  def.creatSpeedBase = 6000;  // one item a frame
  def.itemType = ItemType::Diamond;
  auto g = prefabs::BuildGenerator(def);
  Step(20);
  ASSERT_EQ(g.creater->moneyStack.size(), 8u);
  for (size_t k = 0; k < 8; ++k) {
    eng::GameObject* item = g.creater->moneyStack[k].get();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->transform().parent(), &g.creater->transform());
    EXPECT_EQ(item->transform().localPosition(), MoneyCreater::GridPosition(static_cast<int32_t>(k), 3, 2));
    auto* mc = item->GetComponent<MoneyController>();
    EXPECT_TRUE(mc->diamond->activeSelf());
    EXPECT_FALSE(mc->money->activeSelf());
    EXPECT_FALSE(mc->hotdog->activeSelf());
  }
  // Pick takes the newest; the next spawn fills the freed slot.
  eng::Ref<eng::GameObject> newest = g.creater->moneyStack.back();
  EXPECT_EQ(&g.creater->Pick()->gameObject(), newest.get());
  Step();
  EXPECT_EQ(g.creater->moneyStack.back()->transform().localPosition(), MoneyCreater::GridPosition(7, 3, 2));
}

TEST_F(GeneratorTest, SpawnIntervalIsCountedInSinglePrecision) {
  // 100 at 500 a second: 12 frames of 1/60 s in float (13 in double).
  GeneratorDef def;
  def.maxBase = 5;
  def.creatSpeedBase = 500;
  auto g = prefabs::BuildGenerator(def);
  EXPECT_EQ(StepUntil([&] { return !g.creater->Empty(); }), 12);
  EXPECT_EQ(g.creater->countDown, 100.0f);
  EXPECT_EQ(StepUntil([&] { return g.creater->moneyStack.size() == 2; }), 12);
}

TEST_F(GeneratorTest, AFullGeneratorFreezesItsCountdownAndResumesFromTheRemainder) {
  GeneratorDef def;
  def.maxBase = 2;
  def.creatSpeedBase = 60;
  auto g = prefabs::BuildGenerator(def);
  const int interval = StepUntil([&] { return g.creater->moneyStack.size() == 1; });
  ASSERT_GT(interval, 90);
  EXPECT_EQ(StepUntil([&] { return g.creater->moneyStack.size() == 2; }), interval);

  // Full: the countdown stands still however long, so a pick-up does not bring an instant item.
  Step(500);
  EXPECT_EQ(g.creater->countDown, 100.0f);
  g.creater->Pick();
  EXPECT_EQ(StepUntil([&] { return g.creater->moneyStack.size() == 2; }), interval);

  // Full in the middle of a countdown (the capacity lowered under it): it keeps the remainder.
  g.creater->Pick();
  Step(40);
  g.creater->maxBase = 1;
  g.creater->LevelUp(0);
  const float remainder = g.creater->countDown;
  EXPECT_LT(remainder, 100.0f);
  Step(300);
  EXPECT_EQ(g.creater->countDown, remainder);
  g.creater->maxBase = 2;
  g.creater->LevelUp(0);
  EXPECT_EQ(StepUntil([&] { return g.creater->moneyStack.size() == 2; }), interval - 40);
}

TEST_F(GeneratorTest, ARateOfZeroNeverSpawns) {
  GeneratorDef def;
  def.maxBase = 5;
  def.creatSpeedBase = 0;
  auto g = prefabs::BuildGenerator(def);
  EXPECT_EQ(g.rateLabel->text, "$0/s");
  Step(600);
  EXPECT_TRUE(g.creater->Empty());
  EXPECT_EQ(g.creater->countDown, 100.0f);
}

TEST_F(GeneratorTest, AnInactiveGeneratorAccruesNoSpawnTime) {
  GeneratorDef def;
  def.maxBase = 5;
  def.creatSpeedBase = 500;
  def.active = false;
  auto g = prefabs::BuildGenerator(def);
  Step(300);
  EXPECT_TRUE(g.creater->Empty());
  g.root->SetActive(true);
  EXPECT_EQ(StepUntil([&] { return !g.creater->Empty(); }), 12);
}

}  // namespace
