#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/scene.h"
#include "framework/base_manager.h"
#include "framework/global_singleton.h"
#include "framework/player_auto_mono.h"
#include "framework/player_mono.h"
#include "framework/scene_singleton.h"
#include "framework/single_auto_mono.h"
#include "framework/single_mono.h"
#include "framework_fixture.h"

// Test singletons live in the global namespace, as the game's do, so their type names are the
// plain class names.

// Counts its creation-hook runs the way a save manager reloads its data in its override.
class GlobalProbe : public GlobalSingleton<GlobalProbe> {
 public:
  int hookRuns = 0;

 protected:
  void Awake() override {
    GlobalSingleton::Awake();
    ++hookRuns;
  }
};

class SceneProbe : public SceneSingleton<SceneProbe> {
 public:
  int hookRuns = 0;

 protected:
  void Awake() override {
    SceneSingleton::Awake();
    ++hookRuns;
  }
};

// Reaches SceneProbe from its own creation hook.
class SceneProbeUser : public eng::Component {
 public:
  SceneProbe* seen = nullptr;
  int seenHookRuns = -1;
  void Awake() override {
    seen = SceneProbe::Instance();
    if (seen) seenHookRuns = seen->hookRuns;
  }
};

// A class that names another class as its T.
class WrongSceneBase : public SceneSingleton<SceneProbe> {};

class MonoProbe : public SingleMono<MonoProbe> {};
class AutoProbe : public SingleAutoMono<AutoProbe> {};

namespace probes {
class NamespacedAuto : public SingleAutoMono<NamespacedAuto> {};
}  // namespace probes

class Other : public eng::Component {};

class CountedManager : public BaseManager<CountedManager> {
 public:
  CountedManager() { ++constructed; }
  static inline int constructed = 0;
};

namespace {

using fwtest::EngineTest;

class SingletonTest : public EngineTest {};

bool IsPersistent(const eng::Component* c) { return c->gameObject().scene()->persistent(); }

eng::GameObject* OnlyObjectNamed(const eng::Engine& e, const std::string& name) {
  eng::GameObject* found = nullptr;
  int n = 0;
  for (auto* go : e.allObjects())
    if (go->name() == name) {
      found = go;
      ++n;
    }
  return n == 1 ? found : nullptr;
}

// --- GlobalSingleton ---

TEST_F(SingletonTest, GlobalInstanceCreatesPersistentObjectAndRunsHookTwice) {
  UseScenes();
  GlobalProbe* p = GlobalProbe::Instance();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->gameObject().name(), "GlobalProbe");
  EXPECT_EQ(CountObjectsNamed("GlobalProbe"), 1);
  EXPECT_TRUE(IsPersistent(p));
  EXPECT_EQ(p->hookRuns, 2);  // once when added, once at the end of Instance

  // The fast path hands it out without running the hook again.
  EXPECT_EQ(GlobalProbe::Instance(), p);
  EXPECT_EQ(p->hookRuns, 2);

  eng::SceneManager::LoadScene("B");
  Step(2);
  EXPECT_EQ(GlobalProbe::Instance(), p);
  EXPECT_EQ(CountObjectsNamed("GlobalProbe"), 1);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(SingletonTest, GlobalInstanceFindsSceneComponentAndReRunsItsHook) {
  UseScenes();
  auto* go = eng::GameObject::Create("Holder");
  auto* placed = go->AddComponent<GlobalProbe>();
  EXPECT_EQ(placed->hookRuns, 1);
  EXPECT_TRUE(IsPersistent(placed));  // its own hook made it so

  // Recorded by its own hook: the fast path.
  EXPECT_EQ(GlobalProbe::Instance(), placed);
  EXPECT_EQ(placed->hookRuns, 1);
  EXPECT_EQ(CountObjectsNamed("GlobalProbe"), 0);
}

TEST_F(SingletonTest, GlobalInstanceInitialisesAComponentWhoseHookHasNotRun) {
  UseScenes();
  GlobalProbe* placed = nullptr;
  GlobalProbe* handed = nullptr;
  {
    eng::BuildScope scope;  // holds creation hooks back, as during a scene build
    placed = eng::GameObject::Create("Holder")->AddComponent<GlobalProbe>();
    EXPECT_EQ(placed->hookRuns, 0);
    handed = GlobalProbe::Instance();
  }
  EXPECT_EQ(handed, placed);
  EXPECT_TRUE(IsPersistent(placed));
  // Run by Instance, then by the engine when the scope closed.
  EXPECT_EQ(placed->hookRuns, 2);
}

TEST_F(SingletonTest, GlobalDuplicateWithNewSceneIsRejectedAndSurvivorFoundAgain) {
  UseScenes({{"A", [](eng::Scene&) { eng::GameObject::Create("SaveHolder")->AddComponent<GlobalProbe>(); }},
             {"B", [](eng::Scene&) {
                auto* go = eng::GameObject::Create("SecondHolder");
                go->AddComponent<Other>();
                go->AddComponent<GlobalProbe>();
              }}});
  GlobalProbe* survivor = GlobalProbe::Instance();
  ASSERT_NE(survivor, nullptr);
  EXPECT_EQ(survivor->gameObject().name(), "SaveHolder");
  EXPECT_EQ(survivor->hookRuns, 1);

  eng::SceneManager::LoadScene("B");
  Step();  // loads B at the end of the frame; the duplicate asks to be destroyed
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, eng::LogLevel::Warning);
  EXPECT_EQ(log.lines()[0].text, "GlobalProbe单例重复！");
  Step();  // the duplicate goes, and its destroy hook clears the record

  eng::GameObject* second = engine.Find("SecondHolder");
  ASSERT_NE(second, nullptr);  // only the component was removed
  EXPECT_NE(second->GetComponent<Other>(), nullptr);
  EXPECT_EQ(second->GetComponent<GlobalProbe>(), nullptr);

  // The survivor is found again by the search and its hook runs again.
  EXPECT_EQ(GlobalProbe::Instance(), survivor);
  EXPECT_EQ(survivor->hookRuns, 2);
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST(GlobalSingletonEngines, RecordFromAnEarlierEngineIsNotHandedOut) {
  // The static record outlives the engine that made its target.
  {
    eng::Engine first(fwtest::TempConfig());
    ASSERT_NE(GlobalProbe::Instance(), nullptr);
  }
  eng::Engine second(fwtest::TempConfig());
  GlobalProbe* p = GlobalProbe::Instance();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->hookRuns, 2);  // created anew in this engine
  EXPECT_EQ(&p->gameObject(), OnlyObjectNamed(second, "GlobalProbe"));
}

// --- SceneSingleton ---

TEST_F(SingletonTest, SceneDuplicateInOneSceneDestroysItselfSilently) {
  UseScenes({{"A", [](eng::Scene&) {
                eng::GameObject::Create("First")->AddComponent<SceneProbe>();
                eng::GameObject::Create("Second")->AddComponent<SceneProbe>();
              }},
             {"B", {}}});
  Step();
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(engine.FindObjectsOfType<SceneProbe>().size(), 1u);
  SceneProbe* p = SceneProbe::Instance();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->gameObject().name(), "First");
  EXPECT_FALSE(IsPersistent(p));
  EXPECT_NE(engine.Find("Second"), nullptr);  // the object stays
}

TEST_F(SingletonTest, SceneRecordIsClearedWithItsSceneAndTheNextSceneIsFound) {
  UseScenes({{"A", [](eng::Scene&) { eng::GameObject::Create("InA")->AddComponent<SceneProbe>(); }},
             {"B", [](eng::Scene&) { eng::GameObject::Create("InB")->AddComponent<SceneProbe>(); }}});
  ASSERT_NE(SceneProbe::Instance(), nullptr);
  EXPECT_EQ(SceneProbe::Instance()->gameObject().name(), "InA");
  eng::SceneManager::LoadScene("B");
  Step();
  SceneProbe* p = SceneProbe::Instance();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->gameObject().name(), "InB");
}

TEST_F(SingletonTest, SceneInstanceFromAnotherCreationHookGetsAnInitialisedSingleton) {
  SceneProbeUser* user = nullptr;
  SceneProbe* probe = nullptr;
  {
    eng::BuildScope scope;  // creation order: the user's hook runs first
    user = eng::GameObject::Create("User")->AddComponent<SceneProbeUser>();
    probe = eng::GameObject::Create("Probe")->AddComponent<SceneProbe>();
  }
  EXPECT_EQ(user->seen, probe);
  EXPECT_EQ(user->seenHookRuns, 1);  // initialised by Instance before it was handed out
  EXPECT_EQ(probe->hookRuns, 2);
  EXPECT_EQ(SceneProbe::Instance(), probe);
}

TEST_F(SingletonTest, SceneInstanceWithNoneInTheSceneLogsAndReturnsNothing) {
  UseScenes();
  EXPECT_EQ(SceneProbe::Instance(), nullptr);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, eng::LogLevel::Error);
  EXPECT_EQ(engine.FindObjectOfType<SceneProbe>(), nullptr);  // nothing was created
}

TEST_F(SingletonTest, ComponentOfAnotherClassIsReportedAndNotRecorded) {
  UseScenes();
  eng::GameObject::Create("Wrong")->AddComponent<WrongSceneBase>();
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, eng::LogLevel::Error);
  auto* real = eng::GameObject::Create("Real")->AddComponent<SceneProbe>();
  EXPECT_EQ(SceneProbe::Instance(), real);
}

// --- SingleMono ---

TEST_F(SingletonTest, SingleMonoLastCreatedWinsAndDestroyedReadsEmpty) {
  UseScenes();
  EXPECT_EQ(MonoProbe::GetInstance(), nullptr);
  auto* first = eng::GameObject::Create("M1")->AddComponent<MonoProbe>();
  EXPECT_EQ(MonoProbe::GetInstance(), first);
  auto* second = eng::GameObject::Create("M2")->AddComponent<MonoProbe>();
  EXPECT_EQ(MonoProbe::GetInstance(), second);
  EXPECT_EQ(engine.FindObjectsOfType<MonoProbe>().size(), 2u);  // no duplicate handling

  eng::Object::Destroy(second);
  Step();
  EXPECT_EQ(MonoProbe::GetInstance(), nullptr);  // the earlier one is not restored
}

TEST_F(SingletonTest, PlayerMonoLogsBeforeItsFirstFrame) {
  UseScenes();
  auto* p = eng::GameObject::Create("Player")->AddComponent<PlayerMono>();
  EXPECT_EQ(PlayerMono::GetInstance(), p);
  EXPECT_EQ(log.Count("单例模式"), 0);
  Step();
  EXPECT_EQ(log.Count("单例模式"), 1);
  Step();
  EXPECT_EQ(log.Count("单例模式"), 1);
}

// --- SingleAutoMono ---

TEST_F(SingletonTest, SingleAutoMonoCreatesOnePersistentObjectNamedAfterItsType) {
  UseScenes();
  auto* placed = eng::GameObject::Create("ByHand")->AddComponent<AutoProbe>();
  AutoProbe* a = AutoProbe::GetInstance();
  EXPECT_NE(a, placed);  // a hand-placed one is never found
  EXPECT_EQ(AutoProbe::GetInstance(), a);
  EXPECT_EQ(CountObjectsNamed("AutoProbe"), 1);
  EXPECT_TRUE(IsPersistent(a));
  eng::SceneManager::LoadScene("B");
  Step();
  EXPECT_EQ(AutoProbe::GetInstance(), a);

  EXPECT_EQ(probes::NamespacedAuto::GetInstance()->gameObject().name(), "probes::NamespacedAuto");
}

TEST_F(SingletonTest, PlayerAutoMonoLogsBeforeItsFirstFrame) {
  UseScenes();
  PlayerAutoMono* p = PlayerAutoMono::GetInstance();
  EXPECT_EQ(p->gameObject().name(), "PlayerAutoMono");
  Step(2);
  EXPECT_EQ(log.Count("单例创建新物体"), 1);
}

// --- BaseManager ---

TEST(BaseManagerTest, OneInstanceForTheWholeRun) {
  CountedManager* a = CountedManager::GetInstance();
  EXPECT_EQ(CountedManager::GetInstance(), a);
  EXPECT_EQ(CountedManager::constructed, 1);
}

}  // namespace
