// The game session on the game's own World 0 with the bot playing: every reader is handed every
// frame in order, with the frame's events, and the stream is empty again once the frame is over;
// what the events say matches what the level ends up with, once per happening; the effects
// answer a payment with its "+$100".
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "app_options.h"
#include "bot/bot.h"
#include "engine/engine.h"
#include "engine/text.h"
#include "framework/level_events.h"
#include "game/game.h"
#include "support/unique_dir.h"

namespace {

constexpr float kSessionFrame = 1.0f / 60.0f;

// Keeps what it is handed.
struct Recorder : game::FrameReader {
  void Read(const game::Frame& frame) override {
    indices.push_back(frame.index);
    for (const LevelEvent& e : frame.events) events.push_back(e);
  }
  std::vector<uint64_t> indices;
  std::vector<LevelEvent> events;
};

class SessionTest : public ::testing::Test {
 protected:
  SessionTest() {
    options.dataDir = stackyard_test::UniqueDirForTest("session");
    options.seed = 7;
    engine = std::make_unique<eng::Engine>(options.ToEngineConfig(/*headless=*/true));
    session = std::make_unique<game::Session>(*engine);
    game::InstallOptions install = options.ToInstallOptions(7);
    install.skipBoot = true;
    install.ads.enabled = false;
    std::string error;
    EXPECT_TRUE(session->Install(install, &error)) << error;
  }
  ~SessionTest() override {
    bot.reset();
    session.reset();
    engine.reset();
  }
  void Play(float seconds) {
    bot = std::make_unique<bot::Bot>(session->view());
    session->SetInput(bot.get());
    session->Start();
    for (int i = 0; i < static_cast<int>(seconds / kSessionFrame); ++i) {
      session->Advance(kSessionFrame);
      ASSERT_TRUE(LevelEvents::GetInstance()->events().empty()) << "frame " << i;
    }
  }

  app::AppOptions options;
  std::unique_ptr<eng::Engine> engine;
  std::unique_ptr<game::Session> session;
  std::unique_ptr<bot::Bot> bot;
};

TEST_F(SessionTest, EveryReaderGetsEveryFrameAndTheEventsMatchTheLevelOncePerHappening) {
  Recorder recorder, removed;
  session->AddReader(&recorder);
  session->AddReader(&removed);
  session->RemoveReader(&removed);
  Play(120.0f);
  const uint64_t frames = session->frames();
  ASSERT_EQ(recorder.indices.size(), frames);
  for (uint64_t i = 0; i < frames; ++i) ASSERT_EQ(recorder.indices[i], i + 1);
  EXPECT_TRUE(removed.indices.empty());

  // Items paid into each area, and the areas and nodes bought, by the events.
  std::map<std::pair<int, int>, int> paidInto;
  std::map<std::pair<int, int>, int> areasBought;
  std::map<int, int> nodesFinished;
  int64_t paid = 0;
  for (const LevelEvent& e : recorder.events) {
    if (e.kind == LevelEventKind::ItemPaid) {
      paid += e.amount;
      if (e.into == EventPayTarget::Area) paidInto[{e.node, e.area}] += e.amount;
    }
    if (e.kind == LevelEventKind::AreaBought) ++areasBought[{e.node, e.area}];
    if (e.kind == LevelEventKind::NodeFinished) ++nodesFinished[e.node];
  }
  const game::LevelView& view = session->view();
  EXPECT_EQ(view.PaidTotal(), paid);
  std::vector<game::Purchasable> sold;
  view.Purchasables(sold);
  int bought = 0;
  for (const game::Purchasable& p : sold) {
    if (p.kind == game::Purchasable::Kind::Area) {
      const std::pair<int, int> id{p.node, p.area};
      EXPECT_EQ(areasBought[id], p.bought ? 1 : 0) << p.name;
      if (p.bought) {
        EXPECT_EQ(paidInto[id], p.cost) << p.name;
      }
    }
    if (p.kind == game::Purchasable::Kind::Node) {
      EXPECT_EQ(nodesFinished[p.node], p.bought ? 1 : 0) << p.name;
    }
    bought += p.bought ? 1 : 0;
  }
  EXPECT_GE(bought, 2) << "the bot buys something within two minutes";
}

TEST_F(SessionTest, TheEffectsAnswerAPaymentWithItsLabelOverTheZone) {
  session->AddEffects(nullptr);
  struct FirstPay : game::FrameReader {
    void Read(const game::Frame& frame) override {
      for (const LevelEvent& e : frame.events)
        if (e.kind == LevelEventKind::ItemPaid && !at) at = frame.index;
    }
    uint64_t at = 0;
  } pay;
  session->AddReader(&pay);
  bot = std::make_unique<bot::Bot>(session->view());
  session->SetInput(bot.get());
  session->Start();
  for (int i = 0; i < 7200 && !pay.at; ++i) session->Advance(kSessionFrame);
  ASSERT_NE(pay.at, 0u) << "nothing was paid";
  bool shown = false;
  for (eng::Text* text : engine->FindObjectsOfType<eng::Text>()) shown = shown || text->text == "+$100";
  EXPECT_TRUE(shown);
}

// The next-level screen sums the level up: the card's lines come from what the level's events
// said and what stands at its end.
TEST_F(SessionTest, TheNextLevelScreenShowsTheLevelsSummaryCard) {
  session->AddEffects(nullptr);
  int64_t paid = 0;
  struct Paid : game::FrameReader {
    explicit Paid(int64_t& n) : items(n) {}
    void Read(const game::Frame& frame) override {
      for (const LevelEvent& e : frame.events)
        if (e.kind == LevelEventKind::ItemPaid) items += e.amount;
    }
    int64_t& items;
  } counter(paid);
  session->AddReader(&counter);
  bot = std::make_unique<bot::Bot>(session->view());
  session->SetInput(bot.get());
  session->Start();
  const auto card = [&]() -> eng::GameObject* { return engine->Find("SummaryCard"); };
  for (int i = 0; i < 60 * 60 * 20 && !card(); ++i) session->Advance(kSessionFrame);
  ASSERT_NE(card(), nullptr) << "the level did not end within 20 minutes";
  std::vector<std::string> lines;
  for (eng::Text* t : engine->FindObjectsOfType<eng::Text>())
    if (t->gameObject().name() == "Line") lines.push_back(t->text);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].rfind("Time ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0], "Time 0:00");
  const std::string prefix = "Money paid in $";
  ASSERT_EQ(lines[1].rfind(prefix, 0), 0u) << lines[1];
  std::string digits = lines[1].substr(prefix.size());
  digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
  EXPECT_GT(paid, 0);
  EXPECT_EQ(digits, std::to_string(paid * 100));
  EXPECT_EQ(lines[2], "Buildings 7 of 7");
  EXPECT_EQ(lines[3].rfind("Helpers ", 0), 0u) << lines[3];
}

}  // namespace

namespace {

// The ads manager's timers reach the debug panel through the wire the game sets at start-up:
// the forced interstitial's timer, once started, runs on the panel's clock.
TEST(SessionStatus, TheDebugPanelsClocksFollowTheAdsManager) {
  app::AppOptions options;
  options.dataDir = stackyard_test::UniqueDirForTest("session-status");
  eng::Engine engine(options.ToEngineConfig(/*headless=*/true));
  game::Session session(engine);
  game::InstallOptions install = options.ToInstallOptions(7);
  install.skipBoot = true;
  std::string error;
  ASSERT_TRUE(session.Install(install, &error)) << error;
  session.Start();
  for (int i = 0; i < 60; ++i) session.Advance(kSessionFrame);
  ASSERT_TRUE(session.status().clocks.present);
  EXPECT_EQ(session.status().clocks.forceTime, 0.0f);
  game::StartForcedInterstitials();
  for (int i = 0; i < 60 * 3; ++i) session.Advance(kSessionFrame);
  EXPECT_GT(session.status().clocks.forceTime, 1.0f);
}

}  // namespace
