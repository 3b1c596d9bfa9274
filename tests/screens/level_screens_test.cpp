// The level add-on on the game's own level files: every level gets the camera rig, the upgrade
// zone and the panel; World 0 and World 1 also get the guide, which starts on the starter money.
#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/input.h"
#include "engine/rect_transform.h"
#include "gameplay/build_list.h"
#include "gameplay/camera_controller.h"
#include "gameplay/level_manager.h"
#include "gameplay/node_controller.h"
#include "gameplay/player_controller.h"
#include "gameplay/ui_manager.h"
#include "gameplay/upgrade_area_controller.h"
#include "save/save_manager.h"
#include "screens/level_screens.h"
#include "screens/mission_manager.h"
#include "screens/upgrade_controller.h"
#include "screens/world0_missions.h"
#include "screens_fixture.h"

namespace {

class LevelScreensTest : public sctest::ScreensTest {
 protected:
  // Loads the game's build list with the add-on and steps into the given level.
  void Enter(int buildIndex) {
    std::string error;
    BuildListOptions options;
    options.levelAddOns.push_back(screen_prefabs::AddLevelScreens);
    auto list = MakeGameBuildList(&error, options);
    ASSERT_TRUE(list) << error;
    engine->SetBuildList(std::move(*list));
    engine->LoadNow(buildIndex);
    Step();
  }
};

TEST_F(LevelScreensTest, WorldZeroGetsTheUpgradesTheCameraAndTheGuide) {
  Enter(1);
  ASSERT_EQ(engine->activeScene().name(), "World 0");
  PlayerController* player = PlayerController::Instance();
  ASSERT_NE(player, nullptr);

  CameraController* camera = CameraController::Instance();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->fllowTarget.get(), &player->gameObject());
  ASSERT_NE(eng::Camera::main(), nullptr);
  EXPECT_EQ(eng::Camera::main()->transform().parent(), &camera->transform());
  // The level file's camera: offset from the rig and lens.
  EXPECT_EQ(eng::Camera::main()->transform().localPosition(), glm::vec3(0.0f, 20.0f, -12.0f));
  EXPECT_FLOAT_EQ(eng::Camera::main()->fieldOfView, 48.0f);

  auto* zone = engine->FindObjectOfType<UpgradeAreaController>();
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->transform().position(), glm::vec3(-6.0f, 0.0f, 2.5f));
  ASSERT_EQ(zone->nodes.size(), LevelManager::Instance()->nodeControllers.size());
  for (size_t i = 0; i < zone->nodes.size(); ++i)
    EXPECT_EQ(zone->nodes[i], LevelManager::Instance()->nodeControllers[i].get());

  UpgradeController* panel = UIManager::Instance()->upgradeUI.get();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->gameObject().activeSelf());
  EXPECT_EQ(panel->moveSpeed->baseCost, 28);

  MissionManager* guide = MissionManager::Instance();
  ASSERT_NE(guide, nullptr);
  ASSERT_EQ(guide->missions.size(), 3u);
  EXPECT_EQ(guide->missions[0].arrowsPosition.size(), 6u);  // the six starter spots
  EXPECT_EQ(guide->transform().childCount(), 6);
  EXPECT_NE(dynamic_cast<BuyFirstAreaMission*>(guide->missions[1].missionEvent), nullptr);
  EXPECT_EQ(StaticData::MissionProgress(), 0);

  // The upgrade loop through the real zone and a pointer click on the exit button.
  player->transform().SetPosition(zone->transform().position());
  ASSERT_GT(StepUntil([&] { return panel->gameObject().activeSelf(); }, 120), 0);
  EXPECT_FALSE(player->canMove);
  const glm::vec2 exit = panel->exit->GetComponent<eng::RectTransform>()->screenRect().center();
  eng::Input::QueueScript({true, exit});
  eng::Input::QueueScript({false, exit});
  Step(2);
  EXPECT_FALSE(panel->gameObject().activeSelf());
  EXPECT_TRUE(player->canMove);
}

TEST_F(LevelScreensTest, WorldOneHasTheUpgradesAndAGuideThatNamesItsFirstArea) {
  SaveManager::Instance()->data.level = 1;  // else the level start jumps to the saved World 0
  Enter(2);
  ASSERT_EQ(engine->activeScene().name(), "World 1");
  EXPECT_NE(engine->FindObjectOfType<CameraController>(), nullptr);
  EXPECT_NE(engine->FindObjectOfType<UpgradeAreaController>(), nullptr);
  EXPECT_NE(UIManager::Instance()->upgradeUI.get(), nullptr);
  MissionManager* guide = MissionManager::Instance();
  ASSERT_NE(guide, nullptr);
  ASSERT_EQ(guide->missions.size(), 3u);
  EXPECT_EQ(guide->missions[0].arrowsPosition.size(), 8u);  // World 1's eight starter spots
  EXPECT_EQ(guide->missions[1].cameraTarget.get(), nullptr) << "no tour: the player keeps steering";
  auto* buy = dynamic_cast<BuyFirstAreaMission*>(guide->missions[1].missionEvent);
  ASSERT_NE(buy, nullptr);
  EXPECT_EQ(buy->hint, "Pay at the Fish Stall's gold pad");
}

}  // namespace
