// The mission guide: resuming the stored mission, listeners on the update hub, arrows placed at
// height 5 and cleaned away.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/prefs.h"
#include "engine/resources.h"
#include "framework/mono_controller.h"
#include "framework/mono_mgr.h"
#include "save/static_data.h"
#include "screens/mission_manager.h"
#include "screens/screen_prefabs.h"
#include "screens_fixture.h"

namespace {

// A mission that only counts how often it is listened to; `total` counts over every instance,
// so calls that reach a destroyed one show up too.
class CountingMission : public eng::Component, public IMissionBase {
 public:
  void MissionStartListener() override {
    ++calls;
    ++total;
  }
  int calls = 0;
  static inline int total = 0;
};

class MissionManagerTest : public sctest::ScreensTest {
 protected:
  // A guide with `n` counting missions; mission 0 has three places at different heights.
  void Build(int n) {
    screen_prefabs::EnsureArrowTemplate();
    eng::BuildScope scope;
    guideObject = eng::GameObject::Create("MissionManager");
    guideObject->transform().SetPosition({100.0f, 2.0f, -50.0f});  // arrows are placed in world space
    guide = guideObject->AddComponent<MissionManager>();
    guide->tableArrow = screen_prefabs::kTableArrowPath;
    for (int i = 0; i < n; ++i) {
      eng::GameObject* go = eng::GameObject::Create("Mission");
      counters.push_back(go->AddComponent<CountingMission>());
      Mission m;
      m.missionGameobject = go;
      if (i == 0) {
        for (glm::vec3 p : places) {
          eng::GameObject* place = eng::GameObject::Create("Place");
          place->transform().SetPosition(p);
          m.arrowsPosition.emplace_back(place);
        }
      }
      guide->missions.push_back(m);
    }
  }
  std::vector<int> Calls() const {
    std::vector<int> out;
    for (CountingMission* c : counters) out.push_back(c->calls);
    return out;
  }

  const std::vector<glm::vec3> places{{1.0f, 0.0f, 2.0f}, {-3.0f, 0.7f, 4.0f}, {5.0f, -2.0f, -6.0f}};
  eng::GameObject* guideObject = nullptr;
  MissionManager* guide = nullptr;
  std::vector<CountingMission*> counters;
};

TEST_F(MissionManagerTest, FirstRunStoresZeroAndListensToMissionZeroEveryFrame) {
  ASSERT_FALSE(eng::Prefs::HasKey(StaticData::kMissionProgressKey));
  Build(3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(guide->missions[static_cast<size_t>(i)].missionEvent, counters[static_cast<size_t>(i)]);
  Step();
  EXPECT_TRUE(eng::Prefs::HasKey(StaticData::kMissionProgressKey));
  EXPECT_EQ(eng::Prefs::GetInt(StaticData::kMissionProgressKey, -1), 0);
  EXPECT_EQ(StaticData::MissionProgress(), 0);
  Step(10);
  // Registered during the first frame's start hooks, so it runs in that frame's update already.
  EXPECT_EQ(Calls(), (std::vector<int>{11, 0, 0}));
}

TEST_F(MissionManagerTest, ResumesTheStoredMission) {
  struct Case {
    int stored;
    std::vector<int> calls;
    bool guideOn;
  };
  const Case cases[] = {
      {1, {0, 5, 0}, true},
      {2, {0, 0, 5}, true},
      {3, {0, 0, 0}, false},   // equal to the number of missions: nothing starts
      {7, {0, 0, 0}, false},
      {-1, {0, 0, 0}, false},  // a damaged preference starts nothing either
  };
  for (const Case& c : cases) {
    Restart();
    counters.clear();
    eng::Prefs::SetInt(StaticData::kMissionProgressKey, c.stored);
    Build(3);
    guide->isMissionCameraOn = true;
    Step(5);
    EXPECT_EQ(Calls(), c.calls) << c.stored;
    EXPECT_EQ(guide->isMissionCameraOn, c.guideOn) << c.stored;
    EXPECT_EQ(StaticData::MissionProgress(), c.stored);
  }
}

TEST_F(MissionManagerTest, EachStartAddsOneMoreRegistration) {
  eng::Prefs::SetInt(StaticData::kMissionProgressKey, 3);
  Build(3);
  Step();
  guide->NextMission(1);
  guide->NextMission(1);
  Step(4);
  EXPECT_EQ(Calls(), (std::vector<int>{0, 8, 0}));

  // SetMissionGameObject replaces whom the next start listens to; moving on to mission 2 ends
  // mission 1, whose two registrations leave the hub.
  guide->SetMissionGameObject(2, counters[0]);
  guide->NextMission(2);
  Step(3);
  EXPECT_EQ(Calls(), (std::vector<int>{3, 8, 0}));
}

// The hub lives for the whole process: a guide that goes (a level change) takes its listeners
// with it, and one that runs out of missions leaves none behind.
TEST_F(MissionManagerTest, TheGuidesListenersLeaveTheHubWithTheGuideOrTheLastMission) {
  Build(2);
  Step();  // the guide's start registers mission 0
  ASSERT_NE(MonoMgr::GetInstance()->monoController.get(), nullptr);
  const size_t before = MonoMgr::GetInstance()->monoController->updateEvent.size() - 1;
  guide->NextMission(0);
  EXPECT_EQ(MonoMgr::GetInstance()->monoController->updateEvent.size(), before + 2);
  guide->NextMission(2);  // past the end: the guide is finished
  EXPECT_EQ(MonoMgr::GetInstance()->monoController->updateEvent.size(), before);
  guide->NextMission(1);
  guide->NextMission(1);
  eng::Object::Destroy(guideObject);
  Step();
  EXPECT_EQ(MonoMgr::GetInstance()->monoController->updateEvent.size(), before);
  Step(3);
  EXPECT_EQ(Calls(), (std::vector<int>{1, 2}));
}

TEST_F(MissionManagerTest, AListenerWhoseComponentIsGoneFallsSilent) {
  Build(1);
  Step(2);
  EXPECT_EQ(counters[0]->calls, 2);
  eng::Object::Destroy(&counters[0]->gameObject());
  Step();  // destroyed at the end of this frame, after its last call
  const int total = CountingMission::total;
  Step(5);  // the hub still holds the registration; it must not reach freed memory
  EXPECT_EQ(CountingMission::total, total);
  EXPECT_EQ(Count(eng::LogLevel::Error), 0);
}

TEST_F(MissionManagerTest, ArrowsStandAtHeightFiveAboveThePlacesAndAreCleanedAway) {
  eng::Prefs::SetInt(StaticData::kMissionProgressKey, 3);
  Build(2);
  Step();
  guide->ShowGuide(1);
  EXPECT_TRUE(guide->isMissionCameraOn);
  EXPECT_EQ(guideObject->transform().childCount(), 0);  // only mission 0 gets arrows here

  guide->isMissionCameraOn = false;
  guide->ShowGuide(0);
  EXPECT_TRUE(guide->isMissionCameraOn);
  ASSERT_EQ(guideObject->transform().childCount(), 3);
  for (int i = 0; i < 3; ++i) {
    eng::Transform* a = guideObject->transform().GetChild(i);
    const glm::vec3 p = places[static_cast<size_t>(i)];
    EXPECT_NEAR(glm::distance(a->position(), glm::vec3(p.x, 5.0f, p.z)), 0.0f, 1e-4f) << i;
    const glm::quat r = a->rotation();
    EXPECT_NEAR(std::abs(r.w), 1.0f, 1e-5f) << i;
    EXPECT_EQ(a->gameObject().name(), "TableArrow");
  }
  Step();
  guide->CleanArrowAndText();
  Step();
  EXPECT_EQ(guideObject->transform().childCount(), 0);

  // DeleteArrow takes one arrow only.
  guide->ShowArrowInTable(0);
  guide->DeleteArrow(&guideObject->transform().GetChild(1)->gameObject());
  Step();
  EXPECT_EQ(guideObject->transform().childCount(), 2);
}

TEST_F(MissionManagerTest, TheCreationHookDoesNotRecordTheGuide) {
  // The singleton base's hook would remove a second guide; this one leaves both, and the
  // guide is recorded only when Instance() looks for it.
  Build(1);
  eng::GameObject* other = eng::GameObject::Create("Other");
  MissionManager* second = other->AddComponent<MissionManager>();
  Step();
  EXPECT_EQ(other->GetComponent<MissionManager>(), second);
  EXPECT_EQ(guideObject->GetComponent<MissionManager>(), guide);
  EXPECT_EQ(MissionManager::Instance(), guide);
}

}  // namespace
