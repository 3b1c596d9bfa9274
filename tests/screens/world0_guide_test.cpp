// The World 0 guide played through: starter money, the first area (with the camera's tour of
// its pay zone), the upgrade panel; the finished guide stays finished across a restart. Also the
// upgrade zone and the real panel together.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input.h"
#include "engine/prefs.h"
#include "framework/level_events.h"
#include "framework/tags.h"
#include "gameplay/joystick.h"
#include "gameplay/area_controller.h"
#include "gameplay/buy_area_controller.h"
#include "gameplay/camera_controller.h"
#include "gameplay/first_money_pos.h"
#include "gameplay/node_controller.h"
#include "gameplay/player_controller.h"
#include "gameplay/ui_manager.h"
#include "gameplay/upgrade_area_controller.h"
#include "save/save_manager.h"
#include "save/static_data.h"
#include "screens/mission_hint.h"
#include "screens/mission_manager.h"
#include "screens/screen_prefabs.h"
#include "screens/upgrade_controller.h"
#include "screens/world0_missions.h"
#include "screens_fixture.h"

namespace {

// Walk puts the player straight onto one of these points, so no zone in between is crossed on the
// way. kStart is where a test sends the player when the upgrade zone has to see them leave.
const glm::vec3 kStart{0.0f, 0.0f, 0.0f};
const glm::vec3 kSpots{-6.0f, 0.0f, 0.0f};
const glm::vec3 kPayZone{6.0f, 0.0f, 6.0f};
const glm::vec3 kUpgradeZone{0.0f, 0.0f, -8.0f};

class World0GuideTest : public sctest::ScreensTest {
 protected:
  void Build(bool world1 = false) {
    SaveManager* save = SaveManager::Instance();
    if (!save->data.nodes) {
      save->data.nodes = std::vector<Node>(1);
      save->data.nodes->at(0).areaUnlock = std::vector<bool>{false};
    }
    prefabs::BuildLevelManager(5);
    hud = prefabs::BuildHud({});
    player = prefabs::BuildPlayer({}).player;
    player->UpgradeMoneyCarry(0);
    camera = screen_prefabs::BuildCameraRig({}, player).controller;

    StarterSpotsDef spotsDef;
    spotsDef.position = kSpots;
    spotsDef.spots = {{0, 0, 0}, {0, 0, 1.5f}, {0, 0, -1.5f}};
    spots = prefabs::BuildStarterSpots(spotsDef);

    {
      eng::BuildScope scope;
      PayZoneDef payDef;
      payDef.position = kPayZone;
      payDef.cost = 2;
      pay = prefabs::BuildAreaPayZone(payDef);
      auto* area = eng::GameObject::Create("Area")->AddComponent<AreaController>();
      area->buyArea = pay.zone;
      node = eng::GameObject::Create("Node 0")->AddComponent<NodeController>();
      node->nodeBase = 5;
      // Buying the area leaves the level going (a next node to pay for), as in World 0.
      node->nextNodeCost = 10;
      node->areas.emplace_back(area);
    }

    ::UpgradeZoneDef zoneDef;
    zoneDef.position = kUpgradeZone;
    zone = screen_prefabs::BuildUpgradeZone(zoneDef, {node});
    panel = screen_prefabs::BuildUpgradePanel({}, hud.ui);

    screen_prefabs::GuideDef guideDef;
    for (FirstMoneyPos* spot : spots.spots) guideDef.starterSpots.push_back(&spot->gameObject());
    guideDef.firstPayZone = pay.zone;
    guideDef.upgradeZone = zone.root;
    guideDef.firstAreaName = "Lemonade Stand";
    if (world1) {
      guideDef.tourFirstArea = false;
      guideDef.hints = screen_prefabs::kWorld1Hints;
    }
    guide = screen_prefabs::BuildGuide(guideDef);
    Step();
  }

  // Sets the position directly instead of steering, so it works whatever canMove says. Zones
  // notice the player only in the steps that follow.
  void Walk(glm::vec3 p) { player->transform().SetPosition(p); }
  // Each arrow is a child of the guide's root. Arrows of a finished mission can still hang there
  // while their destruction is pending, so they are left out; otherwise the counts would mix two
  // missions.
  std::vector<glm::vec3> Arrows() const {
    std::vector<glm::vec3> out;
    for (eng::Transform* t : guide.root->transform().children())
      if (!t->gameObject().pendingDestroy()) out.push_back(t->position());
    return out;
  }
  // The hint on the screen, empty while its plate is hidden.
  std::string Hint() const {
    if (!guide.hint->plate->activeInHierarchy()) return "";
    return guide.hint->text->text;
  }
  // Reads the stored number itself, past StaticData. The default of -1 keeps a key that was never
  // written apart from 0, which means that mission 0 is in progress.
  static int Stored() { return eng::Prefs::GetInt(StaticData::kMissionProgressKey, -1); }

  prefabs::HudParts hud;
  PlayerController* player = nullptr;
  CameraController* camera = nullptr;
  prefabs::StarterSpotsParts spots;
  prefabs::PayZoneParts pay;
  NodeController* node = nullptr;
  screen_prefabs::UpgradeZoneParts zone;
  screen_prefabs::UpgradePanelParts panel;
  screen_prefabs::GuideParts guide;
};

TEST_F(World0GuideTest, OnceTheLevelIsOverTheGuidesHintAndPointersAreGone) {
  Build();
  Step();
  ASSERT_EQ(Arrows().size(), 3u);
  ASSERT_FALSE(Hint().empty());
  hud.ui->OpenNextLevelUI();
  Step(2);
  EXPECT_TRUE(Arrows().empty());
  EXPECT_EQ(Hint(), "");
  EXPECT_FALSE(guide.hint->plate->activeSelf());
}

TEST_F(World0GuideTest, ANewPlayerIsWalkedThroughTheThreeMissions) {
  Build();
  LevelEvents::GetInstance()->Clear();
  // Mission 0: arrows over the three starter spots.
  EXPECT_EQ(Stored(), 0);
  EXPECT_TRUE(guide.guide->isMissionCameraOn);
  EXPECT_EQ(guide.pickUpMoney->phase(), GuideMission::Phase::Listening);
  std::vector<glm::vec3> arrows = Arrows();
  ASSERT_EQ(arrows.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const glm::vec3 spot = spots.spots[i]->transform().position();
    EXPECT_NEAR(glm::distance(arrows[i], glm::vec3(spot.x, 5.0f, spot.z)), 0.0f, 1e-4f);
    // The renderer points at tagged arrows from the screen's edge when they are out of view.
    EXPECT_TRUE(guide.root->transform().GetChild(static_cast<int>(i))->gameObject().CompareTag(Tags::GuideTarget));
  }
  Step();
  EXPECT_EQ(Hint(), "Pick up the money on the ground");

  // Picking up the starter money finishes it; mission 1 starts with the camera's tour of the
  // first pay zone.
  Walk(kSpots);
  ASSERT_GT(StepUntil([&] { return guide.buyFirstArea->phase() == GuideMission::Phase::Listening; }), 0);
  EXPECT_EQ(guide.pickUpMoney->phase(), GuideMission::Phase::Done);
  EXPECT_EQ(Stored(), 1);
  EXPECT_EQ(StaticData::MissionProgress(), 1);
  Step();
  arrows = Arrows();
  ASSERT_EQ(arrows.size(), 1u);
  EXPECT_NEAR(glm::distance(arrows[0], glm::vec3(kPayZone.x, 5.0f, kPayZone.z)), 0.0f, 1e-4f);
  EXPECT_FALSE(player->canMove);
  EXPECT_EQ(Hint(), "Pay at the Lemonade Stand's gold pad");
  Step(40);  // 0.4 s of pan, then watching
  EXPECT_EQ(camera->fllowTarget.get(), pay.root);
  EXPECT_NEAR(glm::distance(camera->transform().position(), kPayZone), 0.0f, 1e-3f);
  // The whole tour is short: the player steers again within 1.5 s of its start.
  const int toured = 41 + StepUntil([&] { return player->canMove; });
  EXPECT_GT(toured, 41);
  EXPECT_LE(toured, 1.5 * 60 + 2);
  EXPECT_EQ(camera->fllowTarget.get(), &player->gameObject());

  // Buying the first area finishes mission 1; mission 2 marks the upgrade zone.
  ASSERT_GT(StepUntil([&] { return player->GetMoney() >= 2; }), 0);
  Walk(kPayZone);
  ASSERT_GT(StepUntil([&] { return guide.openUpgradePanel->phase() == GuideMission::Phase::Listening; }), 0);
  EXPECT_EQ(Stored(), 2);
  EXPECT_TRUE(SaveManager::Instance()->data.nodes->at(0).areaUnlock->at(0));
  Step();
  arrows = Arrows();
  ASSERT_EQ(arrows.size(), 1u);
  EXPECT_NEAR(glm::distance(arrows[0], glm::vec3(kUpgradeZone.x, 5.0f, kUpgradeZone.z)), 0.0f, 1e-4f);
  EXPECT_EQ(Hint(), "Step on the ring to buy upgrades");

  // Opening the upgrade panel finishes the guide.
  Walk(kUpgradeZone);
  ASSERT_GT(StepUntil([&] { return guide.openUpgradePanel->phase() == GuideMission::Phase::Done; }), 0);
  EXPECT_TRUE(panel.root->activeSelf());
  EXPECT_EQ(Stored(), 3);
  Step();
  EXPECT_TRUE(Arrows().empty());
  EXPECT_FALSE(guide.guide->isMissionCameraOn);
  EXPECT_EQ(Hint(), "") << "no hint once the guide is done";
  // Each step done is told once, in order.
  std::vector<int32_t> steps;
  for (const LevelEvent& e : LevelEvents::GetInstance()->events())
    if (e.kind == LevelEventKind::GuideStepDone) steps.push_back(e.level);
  EXPECT_EQ(steps, (std::vector<int32_t>{0, 1, 2}));
  LevelEvents::GetInstance()->Clear();

  // A finished guide stays finished when the game starts again.
  engine->SendApplicationQuit();
  Restart();
  Build();
  Step(30);
  EXPECT_EQ(StaticData::MissionProgress(), 3);
  EXPECT_TRUE(Arrows().empty());
  EXPECT_FALSE(guide.guide->isMissionCameraOn);
  EXPECT_EQ(guide.pickUpMoney->phase(), GuideMission::Phase::Waiting);
  EXPECT_TRUE(player->canMove);  // no tour either
}

TEST_F(World0GuideTest, TheTourWaitsForTheDragThatPickedUpTheStarterMoneyToEnd) {
  Build();
  // The player is steering (a press dragged sideways) when the starter money is picked up.
  const glm::vec2 anchor{270.0f, 300.0f};
  eng::Input::QueueScript({true, anchor});
  for (int i = 0; i < 5; ++i) eng::Input::QueueScript({true, anchor + glm::vec2(60.0f, 0.0f)});
  Step(3);
  ASSERT_GT(glm::length(Joystick::direction), 0.0f);
  Walk(kSpots);
  ASSERT_GT(StepUntil([&] { return guide.buyFirstArea->phase() == GuideMission::Phase::Listening; }, 2), 0);
  EXPECT_TRUE(guide.buyFirstArea->tourPending());
  EXPECT_TRUE(player->canMove) << "no tour while the drag goes on";
  EXPECT_EQ(camera->fllowTarget.get(), &player->gameObject());
  // Let go: the tour starts.
  eng::Input::QueueScript({false, anchor + glm::vec2(60.0f, 0.0f)});
  ASSERT_GT(StepUntil([&] { return !player->canMove; }, 3), 0);
  EXPECT_FALSE(guide.buyFirstArea->tourPending());
}

TEST_F(World0GuideTest, WorldOnesGuideLeavesThePlayerSteeringAndSaysWhereToGo) {
  Build(true);
  Step();
  EXPECT_EQ(Hint(), "A new town! Pick up the money");
  Walk(kSpots);
  ASSERT_GT(StepUntil([&] { return guide.buyFirstArea->phase() == GuideMission::Phase::Listening; }), 0);
  // In world 0 the controls are already locked one step after this mission starts, so 30 steps are
  // enough to show that no tour runs here.
  Step(30);
  EXPECT_EQ(Hint(), "Pay at the Lemonade Stand's gold pad");
  EXPECT_EQ(Arrows().size(), 1u);
  EXPECT_TRUE(player->canMove) << "no camera tour";
  EXPECT_EQ(camera->fllowTarget.get(), &player->gameObject());
}

// Quits right after mission 0, with progress 1 stored. The next run must skip mission 0, which
// stays Waiting, and start at mission 1 with its tour.
TEST_F(World0GuideTest, ARestartResumesTheMissionInProgress) {
  Build();
  Walk(kSpots);
  ASSERT_GT(StepUntil([&] { return Stored() == 1; }), 0);
  engine->SendApplicationQuit();
  Restart();
  Build();
  Step();
  EXPECT_EQ(guide.pickUpMoney->phase(), GuideMission::Phase::Waiting);
  EXPECT_EQ(guide.buyFirstArea->phase(), GuideMission::Phase::Listening);
  EXPECT_EQ(Arrows().size(), 1u);
  EXPECT_FALSE(player->canMove);  // the tour shows the pay zone again
}

TEST_F(World0GuideTest, TheUpgradeZoneOpensTheRealPanelOncePerVisit) {
  Build();
  Walk(kUpgradeZone);
  // Opening must take more than 50 steps: touching the zone is not enough, the player has to stay
  // while the ring fills.
  ASSERT_GT(StepUntil([&] { return panel.root->activeSelf(); }, 120), 50);
  EXPECT_FALSE(player->canMove);
  EXPECT_EQ(panel.controller->nodes, std::vector<NodeController*>{node});
  EXPECT_EQ(zone.circle->fillAmount, zone.zone->progress);

  panel.controller->Exit();
  EXPECT_TRUE(player->canMove);
  // As many steps as the first opening was allowed, so a zone that started over with the player
  // still inside would have opened the panel again.
  Step(120);
  EXPECT_FALSE(panel.root->activeSelf());  // still inside: not again

  Walk(kStart);
  // Leaving empties the ring, and the next visit has to wait its full time again.
  Step(3);
  EXPECT_EQ(zone.circle->fillAmount, 0.0f);
  Walk(kUpgradeZone);
  ASSERT_GT(StepUntil([&] { return panel.root->activeSelf(); }, 120), 50);
}

}  // namespace
