// The effects' answer to pays: one label per pay over its zone, totalling the items the zone
// takes in a row ("+$1,200"), gone a moment after the pay ends; the pad pulses once as the pay
// begins and returns to its size.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/mesh_visual.h"
#include "engine/particle_system.h"
#include "engine/ui.h"
#include "engine/text.h"
#include "gameplay/ui_manager.h"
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

// The level's end: the next-level screen dims the yard and shows the summary card, and the
// confetti falls over both, not under the dimming.
class LevelEndTest : public sctest::ScreensTest {
 protected:
  void SetUp() override {
    hud = prefabs::BuildHud({});
    eng::GameObject* go = eng::GameObject::Create("Effects");
    particles = go->AddComponent<eng::ParticleSystem>();
    director = go->AddComponent<EffectsDirector>();
    Step();
  }
  // Where each widget of the next-level screen comes in the overlay's draw order.
  int DrawnAt(const eng::GameObject* object) {
    const std::vector<eng::Widget>& widgets = engine->overlay().Widgets();
    for (size_t i = 0; i < widgets.size(); ++i)
      if (widgets[i].object == object) return static_cast<int>(i);
    return -1;
  }
  prefabs::HudParts hud;
  eng::ParticleSystem* particles = nullptr;
  EffectsDirector* director = nullptr;
};

TEST_F(LevelEndTest, ConfettiFallsOverTheDimmingAndTheCardAndLetsTheButtonBePressed) {
  ASSERT_TRUE(director->confetti.built());
  EXPECT_EQ(director->confetti.shown(), 0) << "no confetti while the level is played";
  hud.ui->OpenNextLevelUI();
  LevelEvent finished;
  finished.kind = LevelEventKind::LevelFinished;
  director->Read(std::span<const LevelEvent>(&finished, 1));
  Step();
  ASSERT_TRUE(director->confetti.raining());
  EXPECT_EQ(particles->count(), 0u) << "no confetti in the scene, under the dimming";

  const eng::Transform* card = hud.nextLevelUI->transform().Find("SummaryCard");
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(card->gameObject().activeSelf());
  const int dimming = DrawnAt(hud.nextLevelUI), cardAt = DrawnAt(&card->gameObject());
  ASSERT_GE(dimming, 0);
  EXPECT_GT(cardAt, dimming);
  const eng::Transform* layer = hud.nextLevelUI->transform().Find("Confetti");
  ASSERT_NE(layer, nullptr);

  // Pieces shower over the upper half and come in from above, falling down the screen, every
  // one drawn after the dimming and the card, none taking the pointer.
  const glm::vec2 screen = engine->overlay().screenSize();
  auto pieces = [&] {
    std::vector<eng::Rect> out;
    for (const eng::Transform* t : layer->children())
      if (t->gameObject().activeSelf()) {
        EXPECT_GT(DrawnAt(&t->gameObject()), cardAt);
        EXPECT_FALSE(t->gameObject().GetComponent<eng::Image>()->raycastTarget);
        out.push_back(t->gameObject().GetComponent<eng::RectTransform>()->screenRect());
      }
    return out;
  };
  const std::vector<eng::Rect> first = pieces();
  ASSERT_FALSE(first.empty());
  Step(90);
  const std::vector<eng::Rect> later = pieces();
  int onScreen = 0;
  float lowest = screen.y;
  for (const eng::Rect& r : later) {
    EXPECT_GE(r.center().x, 0.0f);
    EXPECT_LE(r.center().x, screen.x);
    if (r.center().y < screen.y) ++onScreen;
    lowest = std::min(lowest, r.center().y);
  }
  EXPECT_GT(onScreen, ConfettiRain::kPieces / 4);
  EXPECT_LT(lowest, 0.75f * screen.y) << "the confetti does not fall";
  const eng::Button* button = hud.nextLevelButton;
  EXPECT_EQ(engine->overlay().ButtonAt(button->gameObject().GetComponent<eng::RectTransform>()->screenRect().center()),
            button);

  // The rain ends with every piece gone from the screen.
  Step(static_cast<int>(ConfettiRain::kSeconds * 60.0f));
  EXPECT_FALSE(director->confetti.raining());
  EXPECT_EQ(director->confetti.shown(), 0);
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
