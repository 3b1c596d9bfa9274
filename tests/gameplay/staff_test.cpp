// Hired helpers: hiring by staff level for the open node only, the walk from a pile to an open pay
// zone by way of the area's aiTarget, pacing by the zones' cool-downs when they share a zone with
// the player, the replay of a saved level, the next node taking them over, waiting by the upgrade
// zone only once the level has nothing left to pay, and standing still while time is stopped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/collider.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "gameplay/area_controller.h"
#include "gameplay/buy_area_controller.h"
#include "gameplay/buy_node_controller.h"
#include "gameplay/money_creater.h"
#include "gameplay/node_controller.h"
#include "gameplay/staff_controller.h"
#include "gameplay/upgrade_area_controller.h"
#include "level_fixture.h"

namespace {

// Node 0: A0 (price 1, a fast pile) and A1 (price 20) side by side facing the middle, each
// entered from 2 units in front; a next-node price of 4. Node 1: B0, well out of the way.
constexpr const char* kStaffWorld = R"({
  "level": 0,
  "ground": {"fence": false},
  "staff": {"moveSpeed": 5, "carryLimit": 6},
  "nodes": [
    {"id": 0, "nextNodeCost": 4, "staffCap": 2, "staffSpawn": [0, 0, 2],
     "nextNodeZones": [{"position": [9, 0, 0]}],
     "areas": [
       {"name": "A0", "position": [-4, 0, 8], "yaw": 180, "payZone": {"cost": 1}, "aiTarget": [0, 0, 2],
        "generator": {"maxBase": 20, "creatSpeedBase": 200}},
       {"name": "A1", "position": [4, 0, 8], "yaw": 180, "payZone": {"cost": 20}, "aiTarget": [0, 0, 2]}]},
    {"id": 1, "staffSpawn": [0, 0, -4],
     "areas": [{"name": "B0", "position": [0, 0, -12], "payZone": {"cost": 5}}]}
  ]
})";

// The same, except that node 0 is finished by buying A0.
constexpr const char* kOneAreaWorld = R"({
  "level": 0,
  "ground": {"fence": false},
  "staff": {"carryLimit": 6},
  "nodes": [
    {"id": 0, "staffSpawn": [0, 0, 2],
     "areas": [{"name": "A0", "position": [-4, 0, 8], "yaw": 180, "payZone": {"cost": 1},
                "generator": {"maxBase": 20, "creatSpeedBase": 200}}]},
    {"id": 1, "areas": [{"name": "B0", "position": [0, 0, -12], "payZone": {"cost": 5}}]}
  ]
})";

float Flat(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

class StaffTest : public gptest::LevelTest {
 protected:
  void Start(const char* world = kStaffWorld) {
    Install(gptest::ParseLevel(world), gptest::ParseLevel(gptest::kSmallWorld1));
    Enter();
  }
  BuiltNode& Node(int i) { return level.nodes.at(static_cast<size_t>(i)); }
  BuiltArea& Area(int node, int area) { return Node(node).areas.at(static_cast<size_t>(area)); }
  BuyAreaController* Zone(int node, int area) { return Area(node, area).payZone.zone; }
  bool Bought(int node, int area) { return !Area(node, area).payZone.root->activeSelf(); }
  StaffController* Hire(int node) {
    Node(node).node->LevelUpStaff(0);
    return Node(node).node->staff.back().get();
  }
  // Fills a helper's stack to its limit.
  static void Load(StaffController& staff) {
    while (!staff.Max(ItemType::Money)) {
      eng::GameObject* item = eng::Resources::Instantiate(kItemTemplatePath);
      staff.PickUp(ItemType::Money, &item->transform());
    }
  }
};

TEST_F(StaffTest, AHiredHelperCarriesFromThePileToTheOpenZoneByWayOfItsAiTargetAndBuysTheArea) {
  Start();
  PayAt(ZoneOf(Area(0, 0)), 1);
  ASSERT_TRUE(Bought(0, 0));
  StaffController* staff = Hire(0);
  EXPECT_TRUE(staff->gameObject().CompareTag("Staff"));
  EXPECT_EQ(staff->transform().position(), glm::vec3(0.0f, 0.0f, 2.0f));

  // A1's aiTarget lies 2 units in front of its pay zone, towards the middle.
  const glm::vec3 via(4.0f, 0.0f, 6.0f);
  float closest = std::numeric_limits<float>::max();
  int picked = 0;
  const int frames = StepUntil([&] {
    closest = std::min(closest, Flat(staff->transform().position(), via));
    if (staff->task() == StaffController::Task::Collect) ++picked;
    return Bought(0, 1);
  }, 60 * 60);
  ASSERT_GT(frames, 0) << "A1 was never bought";
  EXPECT_GT(picked, 0);
  EXPECT_LT(closest, 0.5f);
  EXPECT_EQ(Zone(0, 1)->spend, 20);
  EXPECT_GE(staff->paid, 20);
  // The player did none of it.
  EXPECT_EQ(player()->GetMoney(), 0);
  EXPECT_EQ(player()->transform().position(), kAway);

  // Then the node's own price, which opens node 1.
  ASSERT_GT(StepUntil([&] { return Node(1).content->activeInHierarchy(); }, 60 * 60), 0);
  EXPECT_EQ(Node(0).node->spend, 4);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(StaffTest, TwoHelpersAndThePlayerInOneZoneArePacedByItsCoolDown) {
  Start();
  PayAt(ZoneOf(Area(0, 0)), 1);
  StaffController* a = Hire(0);
  StaffController* b = Hire(0);
  Carry(6);
  for (StaffController* s : {a, b}) {
    Load(*s);
    s->transform().SetPosition(ZoneOf(Area(0, 1)));
  }
  MoveTo(ZoneOf(Area(0, 1)));

  std::vector<int> payments;  // frames in which A1 took an item
  int last = Zone(0, 1)->spend;
  for (int f = 0; f < 240; ++f) {
    Step();
    const int now = Zone(0, 1)->spend;
    ASSERT_LE(now - last, 1) << "two items in one frame at frame " << f;
    if (now != last) payments.push_back(f);
    last = now;
  }
  // Everyone's money went in, 18 items, one cool-down of 0.05 s (3 frames or more) apart.
  EXPECT_EQ(Zone(0, 1)->spend, 18);
  EXPECT_EQ(player()->GetMoney(), 0);
  EXPECT_EQ(a->paid + b->paid, 12);  // then they went back to the pile for more
  for (size_t i = 1; i < payments.size(); ++i) EXPECT_GE(payments[i] - payments[i - 1], 3) << i;
}

TEST_F(StaffTest, OnlyTheOpenNodeHiresAndTheNextNodeTakesOverItsHelpersWhenItIsFinished) {
  Start();
  Hire(0);
  Hire(0);
  Hire(0);  // beyond node 0's cap of 2: the level rises, nobody more is hired
  Node(1).node->LevelUpStaff(0);  // closed: its level rises, nobody stands there hidden
  EXPECT_EQ(Node(0).node->staff.size(), 2u);
  EXPECT_TRUE(Node(1).node->staff.empty());
  Restart();
  EXPECT_NE(SaveText().find(R"("staffLevel":3)"), std::string::npos) << SaveText();

  // The replay brings them back the same way.
  Enter();
  ASSERT_EQ(Node(0).node->staff.size(), 2u);
  EXPECT_TRUE(Node(1).node->staff.empty());
  EXPECT_EQ(Node(0).node->staff[1]->transform().position(), glm::vec3(0.9f, 0.0f, 2.0f));

  // Node 0 done: node 1 opens with its two helpers, more than its own level asks for.
  Node(0).node->FinishNode();
  ASSERT_TRUE(Node(1).content->activeInHierarchy());
  EXPECT_TRUE(Node(0).node->staff.empty());
  ASSERT_EQ(Node(1).node->staff.size(), 2u);
  EXPECT_EQ(Node(1).node->hires, 0);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Node(1).node->staff[static_cast<size_t>(i)]->node.get(), Node(1).node);
    EXPECT_EQ(Node(1).node->staff[static_cast<size_t>(i)]->index, i);
  }
  // Its level 3 hires the one they fall short, at its own spawn point.
  Node(1).node->LevelUpStaff(0);
  Node(1).node->LevelUpStaff(0);
  ASSERT_EQ(Node(1).node->staff.size(), 3u);
  EXPECT_EQ(Node(1).node->hires, 1);
  EXPECT_EQ(Node(1).node->staff[2]->transform().position(), glm::vec3(1.8f, 0.0f, -4.0f));
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(StaffTest, AFinishedNodesHelperCarriesForTheNextNodeAndWaitsOnlyWhenTheLevelHasNothingLeftToPay) {
  Start(kOneAreaWorld);
  eng::GameObject* zoneObject = eng::GameObject::Create("UpgradeArea");
  zoneObject->transform().SetPosition(glm::vec3(-8.0f, 0.0f, 0.0f));
  auto* box = zoneObject->AddComponent<eng::BoxCollider>();
  box->size = glm::vec3(2.5f, 2.0f, 2.5f);
  box->set_isTrigger(true);
  auto* upgradeZone = zoneObject->AddComponent<UpgradeAreaController>();

  StaffController* staff = Hire(0);
  PayAt(ZoneOf(Area(0, 0)), 1);  // finishes node 0
  ASSERT_TRUE(Node(1).content->activeInHierarchy());
  ASSERT_EQ(staff->node.get(), Node(1).node);

  // Node 1 has no pile of its own: the money comes from node 0's.
  ASSERT_GT(StepUntil([&] { return Bought(1, 0); }, 60 * 60), 0) << "B0 was never bought";
  EXPECT_EQ(staff->paid, 5);
  EXPECT_EQ(player()->GetMoney(), 0);
  const double worked = staff->seconds;
  EXPECT_LT(staff->waitingSeconds, 0.1 * worked);

  // The level is done: what it still carries has nowhere to go.
  Step(60 * 20);
  EXPECT_EQ(staff->task(), StaffController::Task::Park);
  EXPECT_GT(staff->GetMoney(), 0);
  EXPECT_LT(Flat(staff->transform().position(), glm::vec3(-8.0f - 1.25f - 1.5f, 0.0f, 0.0f)), 0.5f);
  EXPECT_FALSE(upgradeZone->isOpen);
  EXPECT_EQ(upgradeZone->progress, 0.0f);
  EXPECT_NEAR(staff->seconds - worked, 20.0, 0.1);
  EXPECT_GT(staff->waitingSeconds, 10.0);
}

TEST_F(StaffTest, HelpersStandStillWhileTimeIsStopped) {
  Start();
  PayAt(ZoneOf(Area(0, 0)), 1);
  StaffController* staff = Hire(0);
  Step(10);
  ASSERT_TRUE(staff->isWalking);
  const glm::vec3 at = staff->transform().position();
  const float blend = staff->aniSpeed;
  eng::Time::SetTimeScale(0.0f);
  Step(120);
  EXPECT_EQ(staff->transform().position(), at);
  EXPECT_EQ(staff->aniSpeed, blend);
  EXPECT_EQ(staff->GetMoney(), 0);
  eng::Time::SetTimeScale(1.0f);
  Step(10);
  EXPECT_NE(staff->transform().position(), at);
}

TEST_F(StaffTest, AHelpersStackStaysUprightThroughItsTurns) {
  Start();
  PayAt(ZoneOf(Area(0, 0)), 1);
  StaffController* staff = Hire(0);
  // Turned by walking between the pile and the zones, carrying all the way.
  float turned = 0.0f, lowestUp = 1.0f;
  int carriedFrames = 0;
  glm::vec3 facing = staff->transform().forward();
  ASSERT_GT(StepUntil([&] {
    const glm::vec3 f = staff->transform().forward();
    turned += std::acos(std::clamp(glm::dot(f, facing), -1.0f, 1.0f));
    facing = f;
    for (eng::Transform* item : staff->carryMoney->children()) {
      lowestUp = std::min(lowestUp, item->up().y);
      ++carriedFrames;
    }
    return Bought(0, 1);
  }, 60 * 60), 0);
  EXPECT_GT(turned, glm::radians(360.0f)) << "the helper hardly turned";
  EXPECT_GT(carriedFrames, 100);
  EXPECT_GT(lowestUp, std::cos(glm::radians(1.0f))) << "a carried item leaned over";
}

}  // namespace
