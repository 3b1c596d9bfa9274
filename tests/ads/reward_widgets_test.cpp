// The reward-button widgets' polling rhythm and the banner's size.
#include <gtest/gtest.h>

#include "../framework/framework_fixture.h"
#include "ads/banner.h"
#include "ads/reward_ready.h"
#include "ads/rewarded_ads_button_self_check.h"
#include "engine/app_info.h"
#include "engine/button.h"
#include "engine/game_object.h"
#include "engine/rect_transform.h"
#include "engine/time.h"

namespace {

// An ads manager whose readiness the test sets; it counts the polls.
class FakeAds : public BaseAdsManager {
 public:
  bool ready = true;
  int polls = 0;
  bool RewardedAdsIsReady() override {
    ++polls;
    return ready;
  }
};

class RewardWidgetsTest : public fwtest::EngineTest {
 protected:
  RewardWidgetsTest() {
    UseScenes();
    ads = eng::GameObject::Create("Ads")->AddComponent<FakeAds>();
  }
  template <class W>
  eng::Button* ButtonWith() {
    eng::GameObject* go = eng::GameObject::Create("AdButton");
    go->AddComponent<eng::RectTransform>();
    auto* button = go->AddComponent<eng::Button>();
    go->AddComponent<W>();
    return button;
  }
  FakeAds* ads = nullptr;
};

TEST_F(RewardWidgetsTest, RewardReadyTurnsOnAtFrame91AndFollowsEvery91Frames) {
  eng::Button* button = ButtonWith<RewardReady>();
  Step(90);
  EXPECT_FALSE(button->interactable);
  EXPECT_EQ(ads->polls, 0);
  Step(1);  // frame 91, 1.5 s in
  EXPECT_TRUE(button->interactable);
  EXPECT_EQ(ads->polls, 1);
  ads->ready = false;  // shown, the next not loaded yet
  Step(90);
  EXPECT_TRUE(button->interactable);
  Step(1);
  EXPECT_FALSE(button->interactable);
  EXPECT_EQ(ads->polls, 2);
}

TEST_F(RewardWidgetsTest, TheSelfCheckPollsAtOnceThenWhenMoreThanTwoSecondsPassed) {
  ButtonWith<RewardedAdsButtonSelfCheck>();
  // Frames of 0.25 s (the engine caps a frame at 1/3 s): 2.0 s after the eighth is not more
  // than 2; the ninth makes 2.25 s and polls.
  for (int frame = 1; frame <= 10; ++frame) {
    Step(1, 0.25f);
    EXPECT_EQ(ads->polls, frame < 9 ? 1 : 2) << "frame " << frame;
  }
  // At time scale 0 (an ad covers the game) it does not poll.
  eng::Time::SetTimeScale(0.0f);
  Step(20, 0.5f);
  EXPECT_EQ(ads->polls, 2);
}

TEST_F(RewardWidgetsTest, TheSelfCheckWithoutAButtonWarnsEveryFrame) {
  eng::GameObject::Create("NoButton")->AddComponent<RewardedAdsButtonSelfCheck>();
  Step(3);
  EXPECT_EQ(log.Count("_adButton not detected."), 3);
  EXPECT_EQ(ads->polls, 0);
}

TEST_F(RewardWidgetsTest, TheBannerRectangleMatchesABannerStretchedToTheScreenWidth) {
  const struct {
    int width;
    glm::vec2 size;
  } cases[] = {{1080, {1720, 193}}, {720, {1360, 137}}, {540, {1180, 109}}};
  for (const auto& c : cases) {
    eng::Screen::SetSize(c.width, 1920);
    eng::GameObject* go = eng::GameObject::Create("BannerRect");
    auto* rect = go->AddComponent<eng::RectTransform>();
    go->AddComponent<Banner>();
    Step();
    EXPECT_EQ(rect->sizeDelta, c.size) << c.width;
  }
}

}  // namespace
