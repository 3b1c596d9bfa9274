// The effects' answer to pays: one label per pay over its zone, totalling the items the zone
// takes in a row ("+$1,200"), gone a moment after the pay ends; the pad pulses once as the pay
// begins and returns to its size.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/mesh_visual.h"
#include "engine/text.h"
#include "screens/effects_director.h"
#include "screens_fixture.h"

namespace {

class EffectsDirectorTest : public sctest::ScreensTest {
 protected:
  void SetUp() override {
    director = eng::GameObject::Create("Effects")->AddComponent<EffectsDirector>();
    for (int i = 0; i < 2; ++i) {
      eng::GameObject* go = eng::GameObject::Create("Zone " + std::to_string(i));
      go->transform().SetPosition(glm::vec3(6.0f * static_cast<float>(i), 0.0f, 0.0f));
      pads.push_back(eng::MeshVisual::Add(*go, {.shape = eng::MeshShape::Box, .size = {2.0f, 0.05f, 2.0f}}));
    }
    Step();
  }
  // One frame in which `zone` took one item, read by the director after the frame.
  void Pay(int zone) {
    Step();
    LevelEvent e;
    e.kind = LevelEventKind::ItemPaid;
    e.amount = 1;
    e.source = pads[static_cast<size_t>(zone)];
    e.at = pads[static_cast<size_t>(zone)]->transform().position();
    director->Read(std::span<const LevelEvent>(&e, 1));
  }
  // The pay labels shown now.
  std::vector<std::string> Labels() const {
    std::vector<std::string> out;
    for (eng::Text* t : engine->FindObjectsOfType<eng::Text>())
      if (!t->text.empty()) out.push_back(t->text);
    return out;
  }

  EffectsDirector* director = nullptr;
  std::vector<eng::MeshVisual*> pads;
};

TEST_F(EffectsDirectorTest, APayIsOneLabelThatTotalsItsItems) {
  for (int i = 0; i < 12; ++i) {
    Pay(0);
    if (i < 3) Pay(1);
    ASSERT_LE(Labels().size(), 2u) << "after item " << i;
  }
  std::vector<std::string> labels = Labels();
  std::sort(labels.begin(), labels.end());
  EXPECT_EQ(labels, (std::vector<std::string>{"+$1,200", "+$300"}));

  // The pay ends: the label rises and goes; the next pay at the zone starts from one item.
  Step(static_cast<int>(EffectsDirector::kFloatSeconds * 60.0f) + 2);
  EXPECT_TRUE(Labels().empty());
  Pay(0);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"+$100"}));
}

TEST_F(EffectsDirectorTest, ThePadPulsesOnceAsAPayBeginsAndComesBackToItsSize) {
  const glm::vec3 size = pads[0]->size;
  Pay(0);
  float widest = 0.0f;
  for (int i = 0; i < 20; ++i) {
    Pay(0);
    widest = std::max(widest, pads[0]->size.x);
    EXPECT_EQ(pads[0]->size.y, size.y);
  }
  EXPECT_GT(widest, size.x * 1.1f);
  EXPECT_EQ(pads[0]->size, size);  // 20 frames later: the pulse is over, though the pay goes on
  EXPECT_EQ(pads[1]->size, size);  // no pay there
}

TEST(PayText, WritesDollarsWithThousandsSeparators) {
  const std::pair<int64_t, const char*> cases[] = {
      {1, "+$100"}, {9, "+$900"}, {10, "+$1,000"}, {12, "+$1,200"}, {12345, "+$1,234,500"}, {0, "+$0"}};
  for (const auto& [items, text] : cases) {
    char buffer[32];
    EXPECT_EQ(std::string(buffer, EffectsDirector::PayText(items, buffer)), text) << items;
  }
}

}  // namespace
