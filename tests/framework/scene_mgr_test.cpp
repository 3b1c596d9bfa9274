/*
 * Tests two ways of changing scene through SceneMgr: a plain load that calls back before it
 * returns, and a routine that follows an asynchronous load and publishes its progress. The switch
 * happens at the end of a frame, so the tests compare the state right after the call with the
 * state after Step. The fixture records the name of each loaded scene, so a scene loaded twice
 * would show as an extra entry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/scene.h"
#include "framework/mono_mgr.h"
#include "framework/scene_mgr.h"
#include "framework_fixture.h"

namespace {

class SceneMgrTest : public fwtest::EngineTest {
 protected:
  void SetUp() override {
    UseScenes();
    // Added after UseScenes, so that the list holds only the loads that a test asks for.
    eng::SceneManager::AddSceneLoaded([this](eng::Scene& s, eng::LoadSceneMode) { loaded.push_back(s.name()); });
  }
  std::vector<std::string> loaded;
};

TEST_F(SceneMgrTest, LoadSceneRequestsTheLoadThenCallsBackInTheSameCall) {
  std::string activeDuringCallback;
  int calls = 0;
  SceneMgr::GetInstance()->LoadScene("B", [&] {
    ++calls;
    activeDuringCallback = eng::SceneManager::GetActiveScene().name();
  });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(activeDuringCallback, "A");  // the load itself happens at the end of the frame
  Step();
  EXPECT_EQ(eng::SceneManager::GetActiveScene().name(), "B");
  EXPECT_EQ(loaded, std::vector<std::string>{"B"});
}

TEST_F(SceneMgrTest, LoadRoutinePublishesProgressUntilTheSceneIsActive) {
  eng::RoutineHandle h = MonoMgr::GetInstance()->StartRoutine(SceneMgr::GetInstance()->Load("C"));
  ASSERT_TRUE(h);
  std::vector<float> published;
  // The value is read before each Step, so the first sample is the one published at the start. The
  // limit of 10 frames keeps a routine that fails to end from hanging the test.
  for (int i = 0; i < 10 && engine.RoutineRunning(h); ++i) {
    published.push_back(engine.RoutineValue(h));
    Step();
  }
  EXPECT_FALSE(engine.RoutineRunning(h));
  EXPECT_EQ(eng::SceneManager::GetActiveScene().name(), "C");
  ASSERT_GE(published.size(), 3u);
  EXPECT_FLOAT_EQ(published.front(), 0.0f);
  for (size_t i = 1; i < published.size(); ++i) EXPECT_GE(published[i], published[i - 1]);
  // A constant value would pass the check above, so a real rise is asked for too.
  EXPECT_GT(published.back(), published.front());
  EXPECT_LT(published.back(), 1.0f);  // done ends the routine before 1 is published
}

// Starts the asynchronous load from a component of the scene that the load replaces.
class AsyncStarter : public eng::Component {
 protected:
  void Start() override { SceneMgr::GetInstance()->LoadScenceAsy("B"); }
};

TEST_F(SceneMgrTest, AsyncLoadStartedBySceneComponentSurvivesTheSwitch) {
  eng::GameObject::Create("Starter")->AddComponent<AsyncStarter>();
  // The starter is destroyed with A, so a routine tied to it would be cut off by the very load it
  // follows.
  Step(10);
  EXPECT_EQ(eng::SceneManager::GetActiveScene().name(), "B");
  EXPECT_EQ(loaded, std::vector<std::string>{"B"});
  EXPECT_EQ(engine.Find("Starter"), nullptr);
  EXPECT_EQ(engine.routineCount(), 0u);  // the load routine ended by itself
}

TEST_F(SceneMgrTest, UnknownSceneIsReportedByTheEngineAndTheRoutineEnds) {
  SceneMgr::GetInstance()->LoadScenceAsy("Nowhere");
  Step();
  // A routine still waiting for a load that never began would be counted here.
  EXPECT_EQ(engine.routineCount(), 0u);
  EXPECT_EQ(eng::SceneManager::GetActiveScene().name(), "A");
  ASSERT_FALSE(log.lines().empty());
  EXPECT_EQ(log.lines()[0].level, eng::LogLevel::Error);
}

}  // namespace
