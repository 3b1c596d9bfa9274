/*
 * Runs components through an engine and checks the order, number and timing of their hooks. Probe
 * appends the name of each hook to a shared Recorder, Counter counts its updates, and Idle
 * overrides nothing, which shows what the engine leaves out. The tests add components, advance
 * frames with Step, then compare the log or the counts. Those on destruction rely on it waiting
 * for the end of the frame and on a Ref reading empty once its target is gone.
 */
#include <gtest/gtest.h>

#include "core_test_util.h"
#include "engine/engine.h"
#include "engine/time.h"

using namespace eng;
using coretest::Recorder;

namespace {

// The hooks dereference rec without a null check, so it must be set before the first one fires.
// Tests gain that time with a BuildScope or by adding the component to an inactive object.
class Probe : public Component {
 public:
  Recorder* rec = nullptr;
  std::string id = "p";
  void Awake() override { rec->calls.push_back(id + ".awake"); }
  void OnEnable() override { rec->calls.push_back(id + ".enable"); }
  void OnDisable() override { rec->calls.push_back(id + ".disable"); }
  void Start() override { rec->calls.push_back(id + ".start"); }
  void Update() override { rec->calls.push_back(id + ".update"); }
  void LateUpdate() override { rec->calls.push_back(id + ".late"); }
  void OnDestroy() override { rec->calls.push_back(id + ".destroy"); }
};

// Has no per-frame hook of its own.
class Idle : public Component {};

class Counter : public Component {
 public:
  int updates = 0;
  void Update() override { ++updates; }
};

TEST(EngineLifecycle, AwakeAtOnceOnActiveObjectThenStartBeforeFirstUpdate) {
  Recorder rec;  // outlives the engine, whose teardown runs destroy hooks
  Engine e(coretest::Config("life"));
  auto* go = GameObject::Create("a");
  Probe* probe = nullptr;
  {
    BuildScope scope;  // lets us set fields before the creation hook runs
    probe = go->AddComponent<Probe>();
    probe->rec = &rec;
  }
  EXPECT_EQ(rec.Joined(), "p.awake,p.enable");
  e.Step(coretest::kFrameDt);
  EXPECT_EQ(rec.Joined(), "p.awake,p.enable,p.start,p.update,p.late");
  e.Step(coretest::kFrameDt);
  // Awake, enable and start came once; two frames of update and late add four, so 3 + 4 = 7.
  EXPECT_EQ(rec.calls.size(), 7u);
}

TEST(EngineLifecycle, InactiveObjectAwakensOnFirstActivation) {
  Recorder rec;  // outlives the engine, whose teardown runs destroy hooks
  Engine e(coretest::Config("life"));
  auto* go = GameObject::Create("a");
  // Deactivated first, because AddComponent on an active object would run Awake while rec is still
  // null.
  go->SetActive(false);
  auto* probe = go->AddComponent<Probe>();
  probe->rec = &rec;
  e.Step(coretest::kFrameDt);
  EXPECT_TRUE(rec.calls.empty());
  go->SetActive(true);
  EXPECT_EQ(rec.Joined(), "p.awake,p.enable");
  // Switching off and on before any frame repeats only the disable and enable hooks. Awake is
  // already spent, and Start stays pending until the next Step.
  go->SetActive(false);
  go->SetActive(true);
  e.Step(coretest::kFrameDt);
  EXPECT_EQ(rec.Joined(), "p.awake,p.enable,p.disable,p.enable,p.start,p.update,p.late");
}

TEST(EngineLifecycle, ChildOfInactiveParentFollowsParent) {
  Engine e(coretest::Config("life"));
  auto* parent = GameObject::Create("parent");
  auto* child = GameObject::Create("child");
  child->transform().SetParent(&parent->transform());
  parent->SetActive(false);
  // Deactivating the parent leaves the child's own flag alone; only the combined state turns
  // false.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  auto* c = child->AddComponent<Counter>();
  e.Step(coretest::kFrameDt);
  EXPECT_EQ(c->updates, 0);
  parent->SetActive(true);
  e.Step(coretest::kFrameDt);
  EXPECT_EQ(c->updates, 1);
}

TEST(EngineLifecycle, OnlyComponentsOverridingUpdateAreOnTheList) {
  Engine e(coretest::Config("life"));
  for (int i = 0; i < 100; ++i) GameObject::Create("idle")->AddComponent<Idle>();
  auto* c = GameObject::Create("busy")->AddComponent<Counter>();
  e.Step(coretest::kFrameDt);
  EXPECT_EQ(e.updateListSize(), 1u);
  EXPECT_EQ(c->updates, 1);
  static_assert(HookMaskOf<Idle>() == 0);
  static_assert(HookMaskOf<Counter>() == kHookUpdate);
}

TEST(EngineLifecycle, DisabledComponentGetsNoUpdateAndStartsWhenEnabled) {
  Recorder rec;  // outlives the engine, whose teardown runs destroy hooks
  Engine e(coretest::Config("life"));
  auto* go = GameObject::Create("a");
  Probe* p;
  {
    BuildScope s;
    p = go->AddComponent<Probe>();
    p->rec = &rec;
    // Disabled before the scope closes, so Awake still runs but OnEnable and Start wait for
    // set_enabled(true).
    p->set_enabled(false);
  }
  e.Step(coretest::kFrameDt);
  EXPECT_EQ(rec.Joined(), "p.awake");
  p->set_enabled(true);
  e.Step(coretest::kFrameDt);
  EXPECT_EQ(rec.Joined(), "p.awake,p.enable,p.start,p.update,p.late");
}

TEST(EngineDestroy, ObjectDestroyIsDeferredToEndOfFrameAndRefsEmpty) {
  Recorder rec;  // outlives the engine, whose teardown runs destroy hooks
  Engine e(coretest::Config("destroy"));
  auto* go = GameObject::Create("a");
  auto* child = GameObject::Create("child");
  child->transform().SetParent(&go->transform());
  Probe* p;
  Probe* pc;
  {
    BuildScope s;
    p = go->AddComponent<Probe>();
    p->rec = &rec;
    pc = child->AddComponent<Probe>();
    pc->rec = &rec;
    pc->id = "c";
  }
  Ref<GameObject> ref(go);
  Ref<Probe> pref(p);
  Ref<Probe> cref(pc);
  e.Step(coretest::kFrameDt);
  // Emptied so that the log covers only the frame of the destruction; the search for "update"
  // below would otherwise hit entries of the first frame.
  rec.calls.clear();
  Object::Destroy(go);
  EXPECT_TRUE(ref);  // still there until the frame ends
  EXPECT_EQ(e.Find("a"), nullptr);  // but no longer found
  e.Step(coretest::kFrameDt);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(pref);
  EXPECT_FALSE(cref);
  EXPECT_TRUE(pref == nullptr);
  EXPECT_NE(rec.Joined().find("p.destroy"), std::string::npos);
  EXPECT_NE(rec.Joined().find("c.destroy"), std::string::npos);
  // Neither got an update in the frame it was destroyed.
  EXPECT_EQ(rec.Joined().find("update"), std::string::npos);
}

TEST(EngineDestroy, SingleComponentGoesObjectStays) {
  Engine e(coretest::Config("destroy"));
  auto* go = GameObject::Create("a");
  auto* a = go->AddComponent<Counter>();
  auto* b = go->AddComponent<Idle>();
  Ref<Counter> ra(a);
  Ref<Idle> rb(b);
  e.Step(coretest::kFrameDt);
  Object::Destroy(a);
  e.Step(coretest::kFrameDt);
  EXPECT_FALSE(ra);
  EXPECT_TRUE(rb);
  EXPECT_EQ(go->GetComponent<Counter>(), nullptr);
  // Idle is still attached but overrides no Update, so removing the Counter leaves the list empty.
  EXPECT_EQ(e.updateListSize(), 0u);
}

class Spawner : public Component {
 public:
  int spawned = 0;
  void Update() override {
    if (spawned++ < 3) GameObject::Create("spawn")->AddComponent<Counter>();
    // Destruction is deferred, so this object stays valid until Update returns.
    Object::Destroy(&gameObject());
  }
};

TEST(EngineDestroy, HooksMayCreateAndDestroyDuringTheWalk) {
  Engine e(coretest::Config("destroy"));
  GameObject::Create("s")->AddComponent<Spawner>();
  e.Step(coretest::kFrameDt);
  // A Spawner that still updated here would add a second Counter, so the count of 1 below shows
  // that it ran once.
  e.Step(coretest::kFrameDt);
  EXPECT_EQ(e.FindObjectsOfType<Counter>().size(), 1u);
  EXPECT_EQ(e.FindObjectOfType<Spawner>(), nullptr);
}

TEST(EngineRef, StaleRefAfterEngineGoneReadsEmpty) {
  // Static, so the reference outlives both engines and can be read after the first has gone.
  static Ref<GameObject> kept;
  {
    Engine e(coretest::Config("ref"));
    kept = GameObject::Create("x");
    EXPECT_TRUE(kept);
  }
  EXPECT_FALSE(kept);
  Engine e2(coretest::Config("ref"));
  for (int i = 0; i < 10; ++i) GameObject::Create("y");  // slots are reused with a new generation
  EXPECT_FALSE(kept);
}

}  // namespace

namespace {

TEST(EngineDestroy, ChildThenParentInOneFrameGoOnce) {
  eng::Engine e(coretest::Config("destroy"));
  auto* parent = eng::GameObject::Create("parent");
  auto* child = eng::GameObject::Create("child");
  child->transform().SetParent(&parent->transform());
  auto* other = eng::GameObject::Create("other");
  eng::Ref<eng::GameObject> rc(child), rp(parent), ro(other);
  // The child is queued by itself and reached again through its parent, yet must go only once. The
  // unrelated object is what remains in allObjects.
  eng::Object::Destroy(child);
  eng::Object::Destroy(parent);
  e.Step(1.0f / 60);
  EXPECT_FALSE(rc);
  EXPECT_FALSE(rp);
  EXPECT_TRUE(ro);
  EXPECT_EQ(e.allObjects().size(), 1u);
}

}  // namespace
