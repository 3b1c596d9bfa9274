// Trigger contacts driven through the real frame loop: stays per physics step, exits when
// parting, deactivating, disabling or destroying, the dispatch order, and hooks that change
// the scene while the dispatch walks.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core_test_util.h"
#include "engine/character_controller.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/time.h"

using namespace eng;
using coretest::Recorder;

namespace {

// Records every trigger hook as "<id>.stay:<other object>" / "<id>.exit:<other object>".
class Listener : public Component {
 public:
  Recorder* rec = nullptr;
  std::string id;
  int stays = 0, exits = 0;
  void OnTriggerStay(Collider& other) override {
    ++stays;
    if (rec) rec->calls.push_back(id + ".stay:" + other.gameObject().name());
  }
  void OnTriggerExit(Collider& other) override {
    ++exits;
    if (rec) rec->calls.push_back(id + ".exit:" + other.gameObject().name());
  }
};

// Overrides no trigger hook.
class Bystander : public Component {};

Listener* Listen(GameObject* go, Recorder* rec, std::string id) {
  auto* l = go->AddComponent<Listener>();
  l->rec = rec;
  l->id = std::move(id);
  return l;
}

GameObject* Zone(const std::string& name, glm::vec3 pos, glm::vec3 size = glm::vec3(2.0f)) {
  auto* go = GameObject::Create(name);
  go->transform().SetLocalPosition(pos);
  auto* box = go->AddComponent<BoxCollider>();
  box->size = size;
  box->set_isTrigger(true);
  return go;
}

GameObject* Walker(const std::string& name, glm::vec3 pos, const std::string& tag = "Player") {
  auto* go = GameObject::Create(name);
  go->set_tag(tag);
  go->transform().SetLocalPosition(pos);
  auto* cc = go->AddComponent<CharacterController>();
  cc->center = glm::vec3(0.0f, 1.0f, 0.0f);
  return go;
}

class PhysicsTrigger : public ::testing::Test {
 protected:
  Recorder rec;  // outlives the engine, whose teardown still runs hooks
  Engine e{coretest::Config("physics-trigger")};
};

// --- Stay per physics step ----------------------------------------------------------------

struct StepCase {
  float frame;
  int frames;
  int steps;  // physics steps after that many frames: one per 0.02 s of game time
};

class PhysicsStayPerStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(PhysicsStayPerStep, OncePerStepForEachSide) {
  const StepCase c = GetParam();
  Engine e(coretest::Config("physics-steps"));
  auto* zone = Zone("zone", {0, 0, 0});
  auto* player = Walker("player", {0, 0, 0});
  auto* z = Listen(zone, nullptr, "z");
  auto* p = Listen(player, nullptr, "p");
  for (int i = 0; i < c.frames; ++i) e.Step(c.frame);
  EXPECT_EQ(e.physics().stepCount(), static_cast<uint64_t>(c.steps));
  EXPECT_EQ(z->stays, c.steps);
  EXPECT_EQ(p->stays, c.steps);
  EXPECT_EQ(z->exits + p->exits, 0);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, PhysicsStayPerStep,
                         ::testing::Values(StepCase{1 / 60.f, 1, 0}, StepCase{1 / 60.f, 2, 1},
                                           StepCase{1 / 60.f, 3, 2}, StepCase{1 / 60.f, 6, 5},
                                           StepCase{1 / 60.f, 60, 50}, StepCase{1 / 30.f, 1, 1},
                                           StepCase{1 / 30.f, 2, 3}, StepCase{1 / 30.f, 3, 5},
                                           StepCase{1 / 30.f, 30, 50}));

TEST_F(PhysicsTrigger, NothingWhileTimeScaleIsZero) {
  auto* z = Listen(Zone("zone", {0, 0, 0}), nullptr, "z");
  Walker("player", {0, 0, 0});
  e.SetTimeScale(0);
  for (int i = 0; i < 30; ++i) e.Step(coretest::kFrameDt);
  EXPECT_EQ(z->stays, 0);
  e.SetTimeScale(1);
  e.Step(1 / 30.f);
  EXPECT_EQ(z->stays, 1);
}

// --- Exits ----------------------------------------------------------------------------------

TEST_F(PhysicsTrigger, ExitOnceWhenParting) {
  Listen(Zone("zone", {0, 0, 0}), &rec, "z");
  auto* player = Walker("player", {0, 0, 0});
  Listen(player, &rec, "p");
  e.Step(1 / 50.f);
  EXPECT_EQ(rec.Joined(), "z.stay:player,p.stay:zone");
  rec.calls.clear();
  player->transform().SetLocalPosition({10, 0, 0});
  e.Step(1 / 50.f);
  EXPECT_EQ(rec.Joined(), "z.exit:player,p.exit:zone");
  rec.calls.clear();
  e.Step(1 / 50.f);
  EXPECT_TRUE(rec.calls.empty());
  // Coming back starts the stays again.
  player->transform().SetLocalPosition({0.5f, 0, 0});
  e.Step(1 / 50.f);
  EXPECT_EQ(rec.Joined(), "z.stay:player,p.stay:zone");
}

TEST_F(PhysicsTrigger, DeactivatedSideGoesSilentTheOtherHearsExit) {
  auto* zone = Zone("zone", {0, 0, 0});
  auto* player = Walker("player", {0, 0, 0});
  Listen(zone, &rec, "z");
  Listen(player, &rec, "p");
  e.Step(1 / 50.f);
  rec.calls.clear();

  player->SetActive(false);
  e.Step(1 / 50.f);
  EXPECT_EQ(rec.Joined(), "z.exit:player");
  rec.calls.clear();
  player->SetActive(true);
  e.Step(1 / 50.f);
  EXPECT_EQ(rec.Joined(), "z.stay:player,p.stay:zone");
  rec.calls.clear();

  zone->SetActive(false);
  e.Step(1 / 50.f);
  EXPECT_EQ(rec.Joined(), "p.exit:zone");
}

TEST_F(PhysicsTrigger, DisabledColliderEndsThePairForBothObjects) {
  auto* zone = Zone("zone", {0, 0, 0});
  Listen(zone, &rec, "z");
  Listen(Walker("player", {0, 0, 0}), &rec, "p");
  e.Step(1 / 50.f);
  rec.calls.clear();
  zone->GetComponent<BoxCollider>()->set_enabled(false);
  e.Step(1 / 50.f);
  EXPECT_EQ(rec.Joined(), "z.exit:player,p.exit:zone");
  rec.calls.clear();
  e.Step(1 / 50.f);
  EXPECT_TRUE(rec.calls.empty());
}

TEST_F(PhysicsTrigger, DestroyedOtherSendsExitToTheSurvivorOnly) {
  auto* zone = Zone("zone", {0, 0, 0});
  auto* player = Walker("player", {0, 0, 0});
  Listen(zone, &rec, "z");
  Listen(player, &rec, "p");
  // The survivor reads the leaving collider's tag during the exit.
  class TagReader : public Component {
   public:
    std::string seen;
    void OnTriggerExit(Collider& other) override { seen = other.tag(); }
  };
  auto* reader = zone->AddComponent<TagReader>();
  e.Step(1 / 50.f);
  rec.calls.clear();

  Object::Destroy(player);
  e.Step(1 / 200.f);  // no physics step this frame: the exit comes with the destruction
  EXPECT_EQ(rec.Joined(), "z.exit:player");
  EXPECT_EQ(reader->seen, "Player");
  rec.calls.clear();
  for (int i = 0; i < 3; ++i) e.Step(1 / 50.f);
  EXPECT_TRUE(rec.calls.empty());
  EXPECT_EQ(e.physics().contactCount(), 0u);
}

TEST_F(PhysicsTrigger, DestroyedTriggerAndDestroyedColliderAlone) {
  auto* zone = Zone("zone", {0, 0, 0});
  auto* player = Walker("player", {0, 0, 0});
  Listen(zone, &rec, "z");
  Listen(player, &rec, "p");
  e.Step(1 / 50.f);
  rec.calls.clear();

  // Only the collider goes: the rest of its object and the other side both hear the exit.
  Object::Destroy(zone->GetComponent<BoxCollider>());
  e.Step(1 / 200.f);
  EXPECT_EQ(rec.Joined(), "p.exit:zone,z.exit:player");
  rec.calls.clear();

  auto* zone2 = Zone("zone2", {0, 0, 0});
  e.Step(1 / 50.f);
  rec.calls.clear();
  Object::Destroy(zone2);
  e.Step(1 / 200.f);
  EXPECT_EQ(rec.Joined(), "p.exit:zone2");
}

TEST_F(PhysicsTrigger, BothSidesDestroyedTogetherHearNothing) {
  auto* zone = Zone("zone", {0, 0, 0});
  auto* player = Walker("player", {0, 0, 0});
  Listen(zone, &rec, "z");
  Listen(player, &rec, "p");
  e.Step(1 / 50.f);
  rec.calls.clear();
  Object::Destroy(zone);
  Object::Destroy(player);
  e.Step(1 / 50.f);  // this frame's step sees both pending; then both go
  e.Step(1 / 50.f);
  EXPECT_TRUE(rec.calls.empty()) << rec.Joined();
  EXPECT_EQ(e.physics().colliderCount(), 0u);
}

// --- Who is called, in which order -----------------------------------------------------------

TEST_F(PhysicsTrigger, EveryOverridingEnabledComponentOfBothObjectsInOrder) {
  auto* zone = Zone("zone", {0, 0, 0});
  auto* player = Walker("player", {0, 0, 0});
  Listen(zone, &rec, "z1");
  zone->AddComponent<Bystander>();
  Listen(zone, &rec, "z2");
  Listen(player, &rec, "p1");
  auto* off = Listen(player, &rec, "p2");
  off->set_enabled(false);
  auto* idle = GameObject::Create("idle");
  idle->AddComponent<Bystander>();
  EXPECT_EQ(idle->hookUnion() & kHookTriggerStay, 0u);
  e.Step(1 / 50.f);
  EXPECT_EQ(rec.Joined(), "z1.stay:player,z2.stay:player,p1.stay:zone");
}

TEST_F(PhysicsTrigger, OrderIsByTriggerRegistrationThenOther) {
  // Created out of spatial order; the order of registration decides.
  auto* b = Zone("B", {0, 0, 0}, glm::vec3(6.0f));
  auto* a = Zone("A", {1, 0, 0}, glm::vec3(6.0f));
  Listen(a, &rec, "A");
  Listen(b, &rec, "B");
  Walker("p2", {1, 0, 0});
  Walker("p1", {0, 0, 1});
  e.Step(1 / 50.f);
  EXPECT_EQ(rec.Joined(), "B.stay:p2,B.stay:p1,A.stay:p2,A.stay:p1");
}

TEST_F(PhysicsTrigger, HookReadsTheOtherColliderTag) {
  class PlayerZone : public Component {
   public:
    int players = 0, staff = 0, others = 0;
    void OnTriggerStay(Collider& other) override {
      if (other.CompareTag("Player")) ++players;
      else if (other.gameObject().CompareTag("Staff")) ++staff;
      else ++others;
    }
  };
  auto* zone = Zone("zone", {0, 0, 0}, glm::vec3(8.0f));
  auto* counter = zone->AddComponent<PlayerZone>();
  Walker("player", {0, 0, 0}, "Player");
  Walker("staff", {2, 0, 0}, "Staff");
  Walker("visitor", {-2, 0, 0}, "Untagged");
  for (int i = 0; i < 3; ++i) e.Step(1 / 50.f);
  EXPECT_EQ(counter->players, 3);
  EXPECT_EQ(counter->staff, 3);
  EXPECT_EQ(counter->others, 3);
}

// --- Which colliders pair ----------------------------------------------------------------------

TEST_F(PhysicsTrigger, OnlyTriggerWithDynamicPairs) {
  auto* staticSolid = GameObject::Create("solid");
  staticSolid->AddComponent<SphereCollider>();
  Listen(staticSolid, &rec, "solid");
  auto* z = Zone("zone", {0, 0, 0});
  Listen(z, &rec, "zone");
  auto* other = Zone("zone-static", {0.5f, 0, 0});  // static trigger vs static trigger: nothing
  Listen(other, &rec, "static");
  // A moving trigger (a marked body) pairs with the triggers but not with the static solid.
  auto* mover = GameObject::Create("mover");
  mover->AddComponent<Rigidbody>();
  auto* ms = mover->AddComponent<SphereCollider>();
  ms->set_isTrigger(true);
  // Colliders of one object never pair with each other.
  mover->AddComponent<BoxCollider>()->set_isTrigger(true);
  e.Step(1 / 50.f);
  std::multiset<std::string> got(rec.calls.begin(), rec.calls.end());
  std::multiset<std::string> want{"zone.stay:mover", "zone.stay:mover", "static.stay:mover",
                                  "static.stay:mover"};
  EXPECT_EQ(got, want);
}

TEST_F(PhysicsTrigger, RemovingTheBodyEndsItsContacts) {
  auto* z = Zone("zone", {0, 0, 0});
  Listen(z, &rec, "z");
  auto* mover = GameObject::Create("mover");
  mover->AddComponent<SphereCollider>();
  auto* body = mover->AddComponent<Rigidbody>();  // after the collider: it turns dynamic now
  e.Step(1 / 50.f);
  EXPECT_EQ(rec.Joined(), "z.stay:mover");
  rec.calls.clear();
  Object::Destroy(body);
  e.Step(1 / 200.f);
  e.Step(1 / 50.f);
  EXPECT_EQ(rec.Joined(), "z.exit:mover");
  EXPECT_FALSE(mover->GetComponent<SphereCollider>()->isDynamic());
}

TEST_F(PhysicsTrigger, ControllerMakesTheOtherCollidersOfItsObjectDynamic) {
  Listen(Zone("zone", {0, 0, 0}), &rec, "z");
  auto* go = GameObject::Create("carrier");
  go->transform().SetLocalPosition({0, 0, 0.5f});
  go->AddComponent<SphereCollider>();  // static until the controller arrives
  e.Step(1 / 50.f);
  EXPECT_TRUE(rec.calls.empty());
  auto* cc = go->AddComponent<CharacterController>();
  cc->center = {0, 10, 0};  // far above the zone: only the sphere touches it
  e.Step(1 / 50.f);
  EXPECT_EQ(rec.Joined(), "z.stay:carrier");
  rec.calls.clear();
  Object::Destroy(cc);
  e.Step(1 / 200.f);
  e.Step(1 / 50.f);
  EXPECT_EQ(rec.Joined(), "z.exit:carrier");
}

TEST_F(PhysicsTrigger, TriggerMovedThroughItsParentFollows) {
  auto* parent = GameObject::Create("parent");
  auto* zone = Zone("zone", {0, 0, 0});
  zone->transform().SetParent(&parent->transform());
  Listen(zone, &rec, "z");
  Walker("player", {0, 0, 0});
  e.Step(1 / 50.f);
  EXPECT_EQ(rec.Joined(), "z.stay:player");
  rec.calls.clear();
  parent->transform().SetLocalPosition({10, 0, 0});  // the trigger's own values are unchanged
  e.Step(1 / 50.f);
  EXPECT_EQ(rec.Joined(), "z.exit:player");
  rec.calls.clear();
  parent->transform().SetLocalScale(glm::vec3(12.0f));  // grows back over the player (x -2..22)
  e.Step(1 / 50.f);
  EXPECT_EQ(rec.Joined(), "z.stay:player");
  rec.calls.clear();
  zone->GetComponent<BoxCollider>()->size = glm::vec3(0.1f);  // a field change counts too
  e.Step(1 / 50.f);
  EXPECT_EQ(rec.Joined(), "z.exit:player");
}

// Among many resting triggers, one moved in from afar, by itself or through its parent, meets
// the player at the very next step; so does one moved while it was inactive, once activated.
TEST_F(PhysicsTrigger, TriggersMovedFromAfarAreSeenAtTheNextStep) {
  for (int i = 0; i < 100; ++i) Zone("far", {200.0f + 3.0f * static_cast<float>(i), 0, 200});
  auto* rig = GameObject::Create("rig");
  rig->transform().SetLocalPosition({-300, 0, 0});
  auto* riding = Zone("riding", {0, 0, 0});
  riding->transform().SetParent(&rig->transform(), false);
  Listen(riding, &rec, "r");
  auto* alone = Zone("alone", {300, 0, 0});
  Listen(alone, &rec, "a");
  Walker("player", {0, 0, 0});
  e.Step(1 / 50.f);
  EXPECT_EQ(rec.Joined(), "");
  alone->transform().SetLocalPosition({0.5f, 0, 0});
  e.Step(1 / 50.f);
  EXPECT_EQ(rec.Joined(), "a.stay:player");
  rec.calls.clear();
  alone->SetActive(false);
  alone->transform().SetLocalPosition({300, 0, 0});
  rig->transform().SetLocalPosition({0, 0, 0.5f});
  e.Step(1 / 50.f);
  EXPECT_EQ(rec.Joined(), "r.stay:player");
  rec.calls.clear();
  alone->transform().SetLocalPosition({0, 0, -0.5f});
  alone->SetActive(true);
  e.Step(1 / 50.f);
  EXPECT_EQ(rec.Joined(), "r.stay:player,a.stay:player");
}

TEST_F(PhysicsTrigger, TriggersMadeAndDestroyedBesideAMoverThatKeepsToItsCells) {
  // The mover shifts a little each step, never leaving the grid cells it covers, while triggers
  // come and go around it: each is met from the step after it is made until it goes.
  auto* player = Walker("player", {1, 0, 1});
  e.Step(1 / 50.f);
  auto* first = Zone("first", {1.5f, 0, 1}, glm::vec3(1.0f));
  Listen(first, &rec, "f");
  player->transform().SetLocalPosition({1.2f, 0, 1});
  e.Step(1 / 50.f);
  EXPECT_EQ(rec.Joined(), "f.stay:player");
  rec.calls.clear();
  Object::Destroy(first);
  Listen(Zone("second", {1, 0, 1.5f}, glm::vec3(1.0f)), &rec, "s");
  player->transform().SetLocalPosition({1.1f, 0, 1.1f});
  e.Step(1 / 50.f);
  EXPECT_EQ(rec.Joined(), "s.stay:player");
  rec.calls.clear();
  auto* third = Zone("third", {0.6f, 0, 0.6f}, glm::vec3(1.0f));
  Listen(third, &rec, "t");
  third->transform().SetLocalPosition({0.6f, 0, 3.9f});  // moved off before any step saw it
  player->transform().SetLocalPosition({1.0f, 0, 1.0f});
  e.Step(1 / 50.f);
  e.Step(1 / 50.f);
  EXPECT_EQ(rec.Joined(), "s.stay:player,s.stay:player");
}

TEST_F(PhysicsTrigger, ColliderOnInactiveObjectJoinsWhenActivated) {
  auto* zone = GameObject::Create("zone");
  zone->SetActive(false);
  auto* box = zone->AddComponent<BoxCollider>();
  box->set_isTrigger(true);
  Listen(zone, &rec, "z");
  Walker("player", {0, 0, 0});
  e.Step(1 / 50.f);
  EXPECT_TRUE(rec.calls.empty());
  zone->SetActive(true);
  e.Step(1 / 50.f);
  EXPECT_EQ(rec.Joined(), "z.stay:player");
}

// --- Hooks that change the scene ------------------------------------------------------------------

TEST_F(PhysicsTrigger, HooksMayDestroyDeactivateAndCreateDuringTheDispatch) {
  // The first zone destroys one walker, deactivates another and creates a new zone.
  class Wrecker : public Component {
   public:
    GameObject* victim = nullptr;
    GameObject* sleeper = nullptr;
    bool done = false;
    void OnTriggerStay(Collider&) override {
      if (done) return;
      done = true;
      Object::Destroy(victim);
      sleeper->SetActive(false);
      Zone("late", {0, 0, 0});
    }
  };
  auto* first = Zone("first", {0, 0, 0}, glm::vec3(8.0f));
  auto* wrecker = first->AddComponent<Wrecker>();
  auto* second = Zone("second", {0, 0, 0}, glm::vec3(8.0f));
  Listen(second, &rec, "second");
  auto* a = Walker("a", {0, 0, 0});
  auto* b = Walker("b", {1, 0, 0});
  auto* c = Walker("c", {-1, 0, 0});
  wrecker->victim = b;
  wrecker->sleeper = c;
  Ref<GameObject> refB(b);
  e.Step(1 / 50.f);
  // The destroyed walker is pending for the rest of the step and the deactivated one is
  // skipped; the destroyed one's exit comes when it goes, the deactivated one's at the next step.
  EXPECT_EQ(rec.Joined(), "second.stay:a,second.exit:b");
  EXPECT_FALSE(refB);
  rec.calls.clear();
  e.Step(1 / 50.f);
  EXPECT_EQ(rec.Joined(), "second.exit:c,second.stay:a");
  Listen(e.Find("late"), &rec, "late");
  rec.calls.clear();
  e.Step(1 / 50.f);
  EXPECT_EQ(rec.Joined(), "second.stay:a,late.stay:a");
  (void)a;
}

// --- The grid against a plain all-pairs check -----------------------------------------------------

TEST_F(PhysicsTrigger, GridFindsExactlyTheOverlapsAmongManyColliders) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-60.0f, 60.0f);
  std::uniform_real_distribution<float> rad(0.3f, 3.0f);
  // Clutter that must not matter: static solids.
  for (int i = 0; i < 300; ++i) {
    auto* go = GameObject::Create("solid");
    go->transform().SetLocalPosition({pos(rng), 0, pos(rng)});
    go->AddComponent<BoxCollider>();
  }
  struct Ball {
    glm::vec3 p;
    float r;
    Listener* l;
  };
  std::vector<Ball> triggers;
  for (int i = 0; i < 120; ++i) {
    auto* go = GameObject::Create("t" + std::to_string(i));
    glm::vec3 p{pos(rng), 0, pos(rng)};
    float r = i == 0 ? 200.0f : rad(rng);  // one that covers the whole field
    go->transform().SetLocalPosition(p);
    auto* s = go->AddComponent<SphereCollider>();
    s->radius = r;
    s->set_isTrigger(true);
    triggers.push_back({p, r, Listen(go, nullptr, "t")});
  }
  std::vector<Ball> movers;
  for (int i = 0; i < 10; ++i) {
    auto* go = GameObject::Create("m" + std::to_string(i));
    glm::vec3 p{pos(rng), 0, pos(rng)};
    go->transform().SetLocalPosition(p);
    go->AddComponent<Rigidbody>();
    go->AddComponent<SphereCollider>()->radius = 1.5f;
    movers.push_back({p, 1.5f, nullptr});
  }
  e.Step(1 / 50.f);
  for (const Ball& t : triggers) {
    int expected = 0;
    for (const Ball& m : movers)
      if (glm::length(t.p - m.p) <= t.r + m.r) ++expected;
    EXPECT_EQ(t.l->stays, expected);
  }
}

}  // namespace
