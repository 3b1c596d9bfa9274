// The debug panel's clocks, banner history, tuning values, test reward and registration, and the
// frame-rate counter, driven through the real frame loop.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "ads/base_ads_manager.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/rect_transform.h"
#include "engine/text.h"
#include "engine/text_file.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "screens/boot_screen.h"
#include "screens/debug_manager.h"
#include "screens/fps.h"
#include "sdk/game_analytics.h"
#include "screens_fixture.h"

namespace {

using sctest::ScreensTest;

// An ads manager that grants every reward at once, on the caller's thread.
class GrantingAds : public BaseAdsManager {
 public:
  int forced = 0;
  void ShowForceInterstitial() override { ++forced; }

 protected:
  // Runs the callback before returning, so a test can check the effect of ShowReward() without
  // stepping a frame.
  void PlayerRewardAds() override {
    rewardType = RewardType::Null;
    if (Callback granted = RewardCallback()) granted();
  }
};

// MakePanel creates one text object per name and Panel::Field finds it again by that name. The
// size is fixed at 8: with fewer names the tail would be null pointers.
constexpr std::array<const char*, 8> kFields = {"AfkTime", "AfkCd", "ForceTime", "ForceCd",
                                                 "InterTime", "InterCd", "BannerTime", "BannerHist"};

// Plain pointers to objects that the engine owns; they are of use only while those objects exist.
struct Panel {
  DebugManager* manager = nullptr;
  eng::GameObject* panel = nullptr;
  eng::GameObject* button = nullptr;
  eng::Text* reward = nullptr;
  eng::Text* provider = nullptr;

  eng::Text* Field(std::string_view name) const {
    // No step of this lookup is checked for null, so the name must be one of kFields and the
    // layout must be the one MakePanel builds.
    return manager->transform().GetChild(0)->GetChild(2)->Find(name)->gameObject().GetComponent<eng::Text>();
  }
};

eng::GameObject* Child(eng::GameObject& parent, std::string_view name) {
  eng::GameObject* go = eng::GameObject::Create(name);
  go->transform().SetParent(&parent.transform(), false);
  return go;
}

// The layout the panel expects: its value fields under child 2 of child 0.
Panel MakePanel(std::string_view name = "DebugManager") {
  // Stays open until the function returns, so it also covers the references assigned to the
  // manager after AddComponent.
  eng::BuildScope scope;
  Panel p;
  eng::GameObject* root = eng::GameObject::Create(name);
  eng::GameObject* body = Child(*root, "Panel");
  // Title and Buttons take indexes 0 and 1 so that Fields becomes child 2. The order of these
  // calls matters, as does creating the body before the root's other children.
  Child(*body, "Title");
  Child(*body, "Buttons");
  eng::GameObject* fields = Child(*body, "Fields");
  for (const char* field : kFields) Child(*fields, field)->AddComponent<eng::Text>();
  // The panel starts closed, so the first onClickDebugPanel() opens it and the next one closes it.
  body->SetActive(false);
  p.panel = body;
  p.button = Child(*root, "Open");
  // Starts hidden, so a visible button in a test shows that the manager switched it on.
  p.button->SetActive(false);
  p.reward = Child(*root, "Reward")->AddComponent<eng::Text>();
  p.provider = Child(*root, "Provider")->AddComponent<eng::Text>();
  p.provider->text = "none";
  p.manager = root->AddComponent<DebugManager>();
  p.manager->debugPanel = body;
  p.manager->button = p.button;
  p.manager->reward = p.reward;
  p.manager->AdsProvider = p.provider;
  return p;
}

class DebugPanelTest : public ScreensTest {};

TEST_F(DebugPanelTest, ClocksCountGameTimeAndTheBannerHistoryKeepsTheLastThree) {
  Panel p = MakePanel();
  Step();
  EXPECT_TRUE(p.button->activeSelf()) << "debug builds show the opening button";
  p.manager->onClickDebugPanel();
  // Banner refreshes after 30, 29.9, 31.2 and 30.4 s of game time.
  for (float interval : {30.0f, 29.9f, 31.2f, 30.4f}) {
    const float start = p.manager->bannerTime();
    StepUntil([&] { return p.manager->bannerTime() - start >= interval - 0.5f * sctest::kFrame; }, 4000);
    p.manager->setBannerTime();
  }
  EXPECT_EQ(p.Field("BannerHist")->text, "30.0__29.9__31.2__") << "the history is rebuilt at the next frame";
  Step();
  EXPECT_EQ(p.Field("BannerHist")->text, "29.9__31.2__30.4__");
  EXPECT_EQ(p.manager->bannerIntervals().size(), 3u);

  p.manager->setInterTime();
  EXPECT_EQ(Count(eng::LogLevel::Info, "InterTime"), 1);
  Step(90);
  EXPECT_EQ(p.Field("InterTime")->text, "1.5");
  p.manager->UpdateAFKTimeInterval(12.34f);
  p.manager->UpdateForceTimeInterval(45.06f);
  EXPECT_EQ(p.Field("AfkTime")->text, "12.3");
  EXPECT_EQ(p.Field("ForceTime")->text, "45.1");
  p.manager->resetForceTime();
  EXPECT_EQ(p.Field("ForceTime")->text, "0.0");
}

// A clock's text is formatted only when it can have changed: whatever order values come in,
// the field reads what formatting the latest value gives, at ties and between close neighbours.
TEST_F(DebugPanelTest, AClockFieldAlwaysReadsItsLatestValue) {
  Panel p = MakePanel();
  Step();
  p.manager->onClickDebugPanel();
  std::vector<float> values;
  for (float v = -0.6f; v < 2.6f; v += 0.0123f) values.push_back(v);  // up through many texts
  for (float tie : {0.25f, 0.75f, 1.25f, -0.25f, 0.0f, -0.0f, 1.0f}) {
    values.push_back(std::nextafter(tie, -1e9f));
    values.push_back(tie);
    values.push_back(std::nextafter(tie, 1e9f));
    values.push_back(tie);
  }
  for (float odd : {1e20f, -1e20f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 2.0f})
    values.push_back(odd);
  for (float v = 2.6f; v > 1.0f; v -= 0.031f) values.push_back(v);  // and back down
  for (float v : values) {
    p.manager->UpdateAFKTimeInterval(v);
    ASSERT_EQ(p.Field("AfkTime")->text, DebugManager::Clock(v)) << "after " << v;
  }
  // A reset in between is no reason to leave the old text standing.
  p.manager->UpdateForceTimeInterval(45.06f);
  p.manager->resetForceTime();
  p.manager->UpdateForceTimeInterval(45.07f);
  EXPECT_EQ(p.Field("ForceTime")->text, "45.1");
}

// Hidden, the panel writes no text: its clocks count on, and opening it shows them as they are
// then, the banner history included; closed again, it stops writing.
TEST_F(DebugPanelTest, AHiddenPanelWritesNothingAndOpeningShowsTheClocksAsTheyAre) {
  Panel p = MakePanel();
  Step();
  p.manager->UpdateAFKTimeInterval(12.34f);
  p.manager->UpdateForceTimeInterval(45.06f);
  p.manager->setBannerTime();
  Step(90);
  for (const char* clock : {"AfkTime", "ForceTime", "InterTime", "BannerTime", "BannerHist"})
    EXPECT_EQ(p.Field(clock)->text, "") << clock;
  p.manager->onClickDebugPanel();
  EXPECT_EQ(p.Field("AfkTime")->text, "12.3");
  EXPECT_EQ(p.Field("ForceTime")->text, "45.1");
  EXPECT_EQ(p.Field("InterTime")->text, DebugManager::Clock(p.manager->interTime()));
  EXPECT_EQ(p.Field("BannerTime")->text, DebugManager::Clock(p.manager->bannerTime()));
  EXPECT_EQ(p.Field("BannerHist")->text, DebugManager::Clock(p.manager->bannerIntervals().front()) + "__");
  Step(30);
  EXPECT_EQ(p.Field("InterTime")->text, DebugManager::Clock(p.manager->interTime()));
  // Shown some other way than the button (the panel's object switched on): seen at the next frame.
  p.manager->onClickDebugPanel();
  Step();
  p.manager->UpdateAFKTimeInterval(3.0f);
  EXPECT_EQ(p.Field("AfkTime")->text, "12.3") << "closed, it writes nothing";
  p.panel->SetActive(true);
  Step();
  EXPECT_EQ(p.Field("AfkTime")->text, "3.0");
}

TEST_F(DebugPanelTest, OpeningShowsTheTuningValuesTruncatedAndTheProvider) {
  Panel p = MakePanel();
  Step();
  // These are static members, shared by every panel and not tied to this test's objects. The
  // fractions tell truncation from rounding: 25.9 must read 25, and -7.5 must read -7, where
  // rounding down would give -8.
  BaseAdsManager::AFK_ADS = 25.9f;
  BaseAdsManager::FORCE_ADS = -7.5f;
  BaseAdsManager::INTER_ADS = 30.0f;
  p.manager->onClickDebugPanel();
  EXPECT_TRUE(p.panel->activeSelf());
  EXPECT_EQ(p.Field("AfkCd")->text, "25");
  EXPECT_EQ(p.Field("ForceCd")->text, "-7") << "toward zero";
  EXPECT_EQ(p.Field("InterCd")->text, "30");
  EXPECT_EQ(p.provider->text, "none") << "no object named MAXAdsManager";
  BaseAdsManager::AFK_ADS = 40.0f;
  Step();
  EXPECT_EQ(p.Field("AfkCd")->text, "25") << "refreshed only when the panel opens";
  p.manager->onClickDebugPanel();
  EXPECT_FALSE(p.panel->activeSelf());

  // A bare object with this name is enough for the provider to read MAX; it needs no ads
  // component.
  eng::GameObject::Create("MAXAdsManager");
  p.manager->onClickDebugPanel();
  EXPECT_EQ(p.provider->text, "MAX");
  EXPECT_EQ(p.Field("AfkCd")->text, "40");
  // The static values outlast this test, so the two that were given odd values are set again for
  // the tests that follow.
  BaseAdsManager::AFK_ADS = 20.0f;
  BaseAdsManager::FORCE_ADS = 60.0f;
}

TEST_F(DebugPanelTest, TheTestRewardColoursItsLabelForTwoSecondsOfGameTime) {
  Panel p = MakePanel();
  eng::GameObject* adsObject = eng::GameObject::Create("Ads");
  auto* ads = adsObject->AddComponent<GrantingAds>();
  Step();
  p.manager->ShowReward();
  EXPECT_EQ(p.reward->color, DebugManager::kRewardGrantedColor);
  // While an ad holds the game still the highlight waits.
  eng::Time::SetTimeScale(0.0f);
  // 300 frames are 5 s of real time, well past the two seconds, so a highlight timed by the real
  // clock would have ended here.
  Step(300);
  EXPECT_EQ(p.reward->color, DebugManager::kRewardGrantedColor);
  eng::Time::SetTimeScale(1.0f);
  // 119 frames are about 1.98 s, just short of the two seconds, and the 2 more below make about
  // 2.02 s. Frame 120 itself is not checked, since float rounding could put it on either side.
  Step(119);
  EXPECT_EQ(p.reward->color, DebugManager::kRewardGrantedColor);
  Step(2);
  EXPECT_EQ(p.reward->color, DebugManager::kRewardIdleColor);

  p.manager->Test();
  EXPECT_EQ(ads->forced, 1);
}

TEST_F(DebugPanelTest, ASecondPanelDestroysItsOwnObjectAndReportsGoToTheFirst) {
  Panel first = MakePanel("First");
  // The returned pointers are dropped on purpose: this panel's objects are gone after the next
  // frame.
  MakePanel("Second");
  Step();
  EXPECT_EQ(DebugManager::instance.get(), first.manager);
  EXPECT_EQ(engine->Find("Second"), nullptr);
  EXPECT_NE(engine->Find("First"), nullptr);
  // The registered panel outlives a scene load.
  EXPECT_TRUE(first.manager->gameObject().scene()->persistent());
}

TEST_F(DebugPanelTest, FrameRateIsTheMeanOverOneSecondOfRealTime) {
  eng::GameObject* go = eng::GameObject::Create("FPS");
  auto* text = go->AddComponent<eng::Text>();
  auto* counter = go->AddComponent<FPS>();
  counter->fpsText = text;
  // 45 frames of 0.02 s make 0.9 s, so the first interval is still running and the starting text
  // must stand.
  for (int i = 0; i < 45; ++i) engine->Step(0.02f);
  EXPECT_EQ(text->text, "FPS:15.00") << "until the first interval ends";
  // The interval ends on the frame whose real time reaches one second (give or take the float
  // rounding of the clock).
  int frames = 45;
  // The cap of 55 frames keeps a counter that never updates from looping forever; the checks below
  // then fail instead.
  while (text->text == "FPS:15.00" && frames < 55) {
    engine->Step(0.02f);
    ++frames;
  }
  EXPECT_EQ(text->text, "FPS:50.00");
  EXPECT_NEAR(frames, 51, 1);
  // Real time, so an ad's time scale of 0 does not stop it.
  eng::Time::SetTimeScale(0.0f);
  // 26 frames of 0.04 s make 1.04 s, enough to end another interval, and 1 / 0.04 gives the 25
  // expected.
  for (int i = 0; i < 26; ++i) engine->Step(0.04f);
  EXPECT_EQ(text->text, "FPS:25.00");
  eng::Time::SetTimeScale(1.0f);
}

}  // namespace

namespace {

class DebugPanelPrefabTest : public sctest::ScreensTest {
 protected:
  // Sends a press and a release through the input queue at the button's centre on screen, then
  // steps two frames for the two states. Unlike a direct call to the handler, this also covers the
  // button's position and its wiring.
  void Click(eng::Button* button) {
    const glm::vec2 p = button->GetComponent<eng::RectTransform>()->screenRect().center();
    eng::Input::QueueScript({true, p});
    eng::Input::QueueScript({false, p});
    Step(2);
  }
};

TEST_F(DebugPanelPrefabTest, TheBuiltPanelFindsItsFieldsAndItsButtonsWork) {
  screen_prefabs::DebugPanelParts parts = screen_prefabs::BuildDebugPanel({});
  Step();
  EXPECT_TRUE(parts.open->gameObject().activeSelf()) << "debug builds show the opening button";
  Click(parts.open);
  ASSERT_TRUE(parts.panel->activeSelf());
  const auto field = [&](std::string_view name) {
    return parts.panel->transform().GetChild(2)->Find(name)->gameObject().GetComponent<eng::Text>()->text;
  };
  EXPECT_EQ(field("InterCd"), "30");
  // One Step and the two frames inside Click come to about 0.05 s, which shows as 0.1. Changing
  // how many frames Click steps can change this text.
  EXPECT_EQ(field("InterTime"), "0.1");
  Click(parts.fpsToggle);
  EXPECT_TRUE(parts.fpsRoot->activeSelf());
  Click(parts.close);
  EXPECT_FALSE(parts.panel->activeSelf());
  EXPECT_TRUE(parts.fpsRoot->activeSelf()) << "the counter shows with the panel closed";
}

TEST_F(DebugPanelPrefabTest, AddGoldSendsTheFourSampleDesignEvents) {
  sdk::GameAnalytics& ga = sdk::GameAnalytics::Instance();
  // The instance is shared by the whole process, so it is reset before and after, and its event
  // file is placed in this test's data directory.
  ga.Reset();
  ga.Initialize(dataDir);
  screen_prefabs::DebugPanelParts parts = screen_prefabs::BuildDebugPanel({});
  Step();
  Click(parts.open);
  Click(parts.addGold);
  std::vector<std::string> ids;
  // The file holds one JSON object per line. A file that cannot be read counts as empty, so the
  // final comparison fails rather than the read.
  std::istringstream lines(eng::ReadTextFile(ga.eventFile()).value_or(""));
  for (std::string line; std::getline(lines, line);) {
    nlohmann::json event = nlohmann::json::parse(line);
    // Events of other categories may stand in the same file and are passed over.
    if (event.value("category", "") != "design") continue;
    std::string id = event.value("event_id", "");
    // The value is added only when the event has one, which keeps "YourEvent" and "YourEvent=1"
    // apart.
    if (event.contains("value")) id += "=" + std::to_string(event["value"].get<int>());
    ids.push_back(id);
  }
  ga.Reset();
  EXPECT_EQ(ids, (std::vector<std::string>{"YourEvent", "YourEvent=1", "Detail1:Detail2", "Level8:Number=3"}));
}

// The opening button: always in a debug build; in a release build only when the scene places
// it so, which --debug-panel does (the game ORs it into the scene's openButton).
TEST_F(DebugPanelPrefabTest, TheOpeningButtonShowsInReleaseBuildsOnlyWhenAskedFor) {
  const struct {
    bool debugBuild, openButton, shown;
  } cases[] = {{true, false, true}, {false, false, false}, {false, true, true}};
  for (const auto& c : cases) {
    debugBuild = c.debugBuild;
    Restart();
    screen_prefabs::DebugPanelParts parts = screen_prefabs::BuildDebugPanel({c.openButton});
    Step();
    EXPECT_EQ(parts.open->gameObject().activeSelf(), c.shown) << c.debugBuild << " " << c.openButton;
  }
}

}  // namespace
