// The upgrade zone: one second of standing opens the panel once per visit, the ring follows the
// progress, leaving resets it, and staff change nothing.
#include <gtest/gtest.h>

#include <vector>

#include "engine/collider.h"
#include "engine/character_controller.h"
#include "engine/image.h"
#include "engine/time.h"
#include "gameplay/carrier_tags.h"
#include "gameplay/level_manager.h"
#include "gameplay/player_controller.h"
#include "gameplay/ui_manager.h"
#include "gameplay/upgrade_area_controller.h"
#include "gameplay_fixture.h"

namespace {

// The panel lives above this library; here an opener counts the openings instead.
int g_opened = 0;
std::vector<NodeController*> g_nodes;
bool CountingOpener(UIManager&, const std::vector<NodeController*>& nodes) {
  ++g_opened;
  g_nodes = nodes;
  return true;
}

// The number of physics steps of 0.02 s whose single-precision sum first reaches one second.
int StepsToOpen() {
  float progress = 0.0f;
  int steps = 0;
  while (progress < UpgradeAreaController::kOpenSeconds) {
    progress += eng::Time::kFixedDeltaTime;
    ++steps;
  }
  return steps;
}

const glm::vec3 kInside{20.0f, 0.0f, 0.0f};
const glm::vec3 kOutside{0.0f, 0.0f, 0.0f};

class UpgradeZoneTest : public gptest::GameplayTest {
 protected:
  UpgradeZoneTest() {
    g_opened = 0;
    g_nodes.clear();
    prefabs::BuildLevelManager(5);
    ui = prefabs::BuildHud({}).ui;
    ui->upgradePanelOpener = &CountingOpener;
    player = prefabs::BuildPlayer({}).player;

    eng::GameObject* zoneObject = eng::GameObject::Create("UpgradeArea");
    zoneObject->transform().SetPosition(kInside);
    auto* box = zoneObject->AddComponent<eng::BoxCollider>();
    box->size = glm::vec3(3.0f, 2.0f, 3.0f);
    box->center = glm::vec3(0.0f, 1.0f, 0.0f);
    box->set_isTrigger(true);
    zone = zoneObject->AddComponent<UpgradeAreaController>();
    eng::GameObject* ring = eng::GameObject::Create("Circle");
    ring->transform().SetParent(&zoneObject->transform(), false);
    circle = ring->AddComponent<eng::Image>();
    circle->fillAmount = 0.0f;
    zone->circle = circle;
    // Handed on to the panel untouched; the zone never looks at them.
    zone->nodes = std::vector<NodeController*>(2, nullptr);
    Step();
  }

  void Place(eng::GameObject& go, glm::vec3 p) { go.transform().SetPosition(p); }
  // Steps frames until `steps` more physics steps have run.
  void PhysicsSteps(int steps) {
    const uint64_t target = engine->physics().stepCount() + static_cast<uint64_t>(steps);
    while (engine->physics().stepCount() < target) Step();
  }

  UIManager* ui = nullptr;
  PlayerController* player = nullptr;
  UpgradeAreaController* zone = nullptr;
  eng::Image* circle = nullptr;
};

TEST_F(UpgradeZoneTest, StandingOneSecondOpensThePanelExactlyOnce) {
  Place(player->gameObject(), kInside);
  const int steps = StepsToOpen();
  PhysicsSteps(steps - 1);
  EXPECT_EQ(g_opened, 0);
  EXPECT_FALSE(zone->isOpen);
  EXPECT_GT(zone->progress, 0.9f);
  EXPECT_EQ(circle->fillAmount, zone->progress);  // the ring follows the progress
  EXPECT_TRUE(player->canMove);

  PhysicsSteps(1);
  EXPECT_EQ(g_opened, 1);
  EXPECT_TRUE(zone->isOpen);
  EXPECT_GE(zone->progress, 1.0f);
  EXPECT_EQ(circle->fillAmount, zone->progress);
  EXPECT_FALSE(player->canMove);  // opening stops the character
  EXPECT_EQ(g_nodes.size(), 2u);

  // Closing the panel while still inside does not open it again.
  player->canMove = true;
  PhysicsSteps(250);
  EXPECT_EQ(g_opened, 1);
  EXPECT_TRUE(player->canMove);

  // Stepping out resets; stepping back in starts a new one-second fill.
  Place(player->gameObject(), kOutside);
  PhysicsSteps(2);
  EXPECT_FALSE(zone->isOpen);
  EXPECT_EQ(zone->progress, 0.0f);
  EXPECT_EQ(circle->fillAmount, 0.0f);
  Place(player->gameObject(), kInside);
  PhysicsSteps(steps - 1);
  EXPECT_EQ(g_opened, 1);
  PhysicsSteps(1);
  EXPECT_EQ(g_opened, 2);
}

TEST_F(UpgradeZoneTest, LeavingAfterHalfASecondStartsAgainFromZero) {
  Place(player->gameObject(), kInside);
  PhysicsSteps(25);
  EXPECT_NEAR(zone->progress, 0.5f, 1e-4f);
  Place(player->gameObject(), kOutside);
  PhysicsSteps(3);
  EXPECT_EQ(zone->progress, 0.0f);
  EXPECT_EQ(circle->fillAmount, 0.0f);
  Place(player->gameObject(), kInside);
  PhysicsSteps(StepsToOpen() - 1);
  EXPECT_EQ(g_opened, 0);  // half a second of the first visit counts for nothing
  PhysicsSteps(1);
  EXPECT_EQ(g_opened, 1);
}

TEST_F(UpgradeZoneTest, StaffNeitherFillNorReset) {
  eng::GameObject* staff = eng::GameObject::Create("Staff");
  staff->set_tag(kStaffTag);
  staff->AddComponent<eng::CharacterController>();
  Place(*staff, kInside);
  PhysicsSteps(80);
  EXPECT_EQ(zone->progress, 0.0f);
  EXPECT_EQ(circle->fillAmount, 0.0f);
  EXPECT_EQ(g_opened, 0);

  Place(player->gameObject(), kInside);
  PhysicsSteps(20);
  const float progress = zone->progress;
  EXPECT_NEAR(progress, 0.4f, 1e-4f);
  Place(*staff, kOutside);  // the staff leaving does not reset the player's fill
  PhysicsSteps(1);
  EXPECT_NEAR(zone->progress, progress + 0.02f, 1e-4f);
}

TEST_F(UpgradeZoneTest, WithoutAPanelTheCharacterKeepsWalking) {
  ui->upgradePanelOpener = nullptr;
  Place(player->gameObject(), kInside);
  PhysicsSteps(StepsToOpen());
  EXPECT_TRUE(zone->isOpen);
  EXPECT_TRUE(player->canMove);
  EXPECT_EQ(errors.size(), 1u);
  PhysicsSteps(100);
  EXPECT_EQ(errors.size(), 1u);  // once per visit, like the opening itself
}

}  // namespace
