// The boot screen's scripted bar and the hand-over to the game scene, read from the bar's text and
// the frame of the scene switch, for several start-up delays; an app-open ad on the boot screen
// postpones the hand-over by its time on screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ads/base_ads_manager.h"
#include "ads/tarn_ads_base.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/image.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/text.h"
#include "engine/time.h"
#include "screens/boot_screen.h"
#include "screens/game_init.h"
#include "screens/loading_progress.h"
#include "screens_fixture.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kNever = -1.0f;
constexpr float kAny = -2.0f;

// An ads manager that records the end of the app-open window.
class WindowAds : public BaseAdsManager {
 public:
  int notShown = 0;
  void NotShowOpenAd() override { ++notShown; }
};

class BootScreenTest : public sctest::ScreensTest {
 protected:
  // Installs Boot and a game scene, with the settings asset saying `delay` and `protection`.
  void Boot(float delay, bool protection = true) {
    assets = dataDir + "/assets";
    std::filesystem::create_directories(assets + "/resources/Tarn");
    std::ofstream(assets + "/resources/Tarn/AdsSetting.json")
        << "{\"appOpenAdsProtectionCd\": " << delay << ", \"needAppOpenAdsProtection\": "
        << (protection ? "true" : "false") << "}";
    eng::Resources::SetAssetsDir(assets);
    TarnAdsBase::Forget();
    std::vector<eng::SceneDef> scenes;
    scenes.push_back({"Boot", [this](eng::Scene&) { parts = screen_prefabs::BuildBootScreen(BootDef{}); }});
    scenes.push_back({"Game", [](eng::Scene&) { eng::GameObject::Create("GameRoot"); }});
    engine->SetBuildList(std::move(scenes));
    engine->LoadNow(0);
  }
  ~BootScreenTest() override {
    TarnAdsBase::Forget();
    eng::Resources::SetAssetsDir("");
  }
  bool InGame() const { return engine->activeScene().name() == "Game"; }
  std::string BarText() const { return parts.percent ? parts.percent->text : ""; }

  std::string assets;
  screen_prefabs::BootScreenParts parts;
};

struct Timeline {
  float delay;
  // Game seconds at which the text first reads 30 %, 98 %, a full 100 % before the switch; kNever: it must
  // not read so before the switch; kAny: it may or may not.
  float at30, at98, at100;
  float switchAt;     // game seconds of the scene switch
  float fillAtSwitch; // the bar's fill on the last frame of the boot scene
};

class BootTimeline : public BootScreenTest, public ::testing::WithParamInterface<Timeline> {};

TEST_P(BootTimeline, TheBarAndTheHandOverFollowTheDelay) {
  const Timeline t = GetParam();
  Boot(t.delay);
  engine->Step(kFrame);
  EXPECT_EQ(BarText(), "0%") << "the first frame";
  std::optional<float> seen30, seen98, seen100, switched;
  float lastFill = 0.0f;
  for (int frame = 1; frame < 60 * 15 && !switched; ++frame) {
    engine->Step(kFrame);
    const float now = eng::Time::time();
    if (InGame()) {
      switched = now;
      break;
    }
    const std::string text = BarText();
    lastFill = parts.fill->fillAmount;
    if (frame == 1) {
      EXPECT_EQ(text, "LOADING...0%");
    }
    if (!seen30 && text == "LOADING...30%") seen30 = now;
    if (!seen98 && text == "LOADING...98%") seen98 = now;
    // 99.5 % already reads 100 (whole percent, halves up): the full bar is the one that counts.
    if (!seen100 && text == "LOADING...100%" && parts.fill->fillAmount >= 1.0f) seen100 = now;
  }
  ASSERT_TRUE(switched) << "the game scene never took over";
  EXPECT_NEAR(*switched, t.switchAt, 0.1f);
  EXPECT_NEAR(lastFill, t.fillAtSwitch, 0.02f);
  const auto near = [](const std::optional<float>& seen, float want, const char* what) {
    if (want == kAny) return;
    if (want == kNever) {
      EXPECT_FALSE(seen) << what << " was not due before the switch";
      return;
    }
    ASSERT_TRUE(seen) << what;
    EXPECT_NEAR(*seen, want, 0.05f) << what << " at delay " << GetParam().delay;
  };
  near(seen30, t.at30, "30%");
  near(seen98, t.at98, "98%");
  near(seen100, t.at100, "100%");
}

// d = 5: 30 % at 2 s, 98 % at 3 s, the bar full as the game takes over at about 5 s; d = 10: the
// last step lasts 7 s, and the switch waits for the delay however early the scene has loaded;
// d = 2: the switch at about 2 s, the bar near 30 %; d = 0: the game enters as soon as it has
// loaded.
INSTANTIATE_TEST_SUITE_P(Delays, BootTimeline,
                         ::testing::Values(Timeline{5.0f, 2.0f, 3.0f, kAny, 5.0f, 1.0f},
                                           Timeline{10.0f, 2.0f, 3.0f, kAny, 10.0f, 1.0f},
                                           Timeline{2.0f, kAny, kNever, kNever, 2.0f, 0.3f},
                                           Timeline{0.0f, kNever, kNever, kNever, 0.05f, 0.0f}));

TEST_F(BootScreenTest, EnteringClosesTheAppOpenWindowOnlyWithProtection) {
  for (bool protection : {true, false}) {
    Restart();
    eng::GameObject* adsObject = eng::GameObject::Create("Ads");
    auto* ads = adsObject->AddComponent<WindowAds>();
    Boot(5.0f, protection);
    StepUntil([&] { return InGame(); }, 60 * 8);
    ASSERT_TRUE(InGame());
    // The timer and the full bar both let the game in at 5 s; the one that comes second may find
    // the boot scene already gone.
    if (protection)
      EXPECT_GE(ads->notShown, 1);
    else
      EXPECT_EQ(ads->notShown, 0);
  }
}

TEST_F(BootScreenTest, AnAppOpenAdOnTheBootScreenPostponesTheHandOverByItsTimeOnScreen) {
  Boot(5.0f);
  StepUntil([] { return eng::Time::time() >= 1.0f; });
  // An app-open ad covers the screen for 3 s of real time: the time scale is 0 meanwhile.
  eng::Time::SetTimeScale(0.0f);
  for (int i = 0; i < 180; ++i) engine->Step(kFrame);
  eng::Time::SetTimeScale(1.0f);
  EXPECT_FALSE(InGame());
  const float realAtSwitch = [&] {
    StepUntil([&] { return InGame(); }, 60 * 10);
    return eng::Time::realtimeSinceStartup();
  }();
  ASSERT_TRUE(InGame());
  EXPECT_NEAR(eng::Time::time(), 5.0f, 0.1f) << "game time";
  EXPECT_NEAR(realAtSwitch, 8.0f, 0.1f) << "real time: postponed by the ad's 3 s";
}

// The log switch at the boot screen's first frame: a debug build keeps the log on; a release
// build turns it off (info lines are dropped from then on) unless the user asked to keep it
// (--verbose or a log file).
TEST_F(BootScreenTest, ReleaseBuildsSwitchTheLogOffAtTheBootScreenUnlessAskedToKeepIt) {
  const struct {
    bool debugBuild, keep, on;
  } cases[] = {{true, false, true}, {false, false, false}, {false, true, true}};
  for (const auto& c : cases) {
    debugBuild = c.debugBuild;
    Restart();
    GameInit::keepLogInRelease = c.keep;
    eng::Log::SetEnabled(true);
    Boot(5.0f);
    engine->Step(kFrame);
    const bool on = eng::Log::Enabled();
    log.Clear();
    eng::Log::Info("an info line");
    GameInit::keepLogInRelease = false;
    eng::Log::SetEnabled(true);
    EXPECT_EQ(on, c.on) << c.debugBuild << " " << c.keep;
    EXPECT_EQ(log.lines().size(), c.on ? 1u : 0u) << c.debugBuild << " " << c.keep;
  }
}

}  // namespace
