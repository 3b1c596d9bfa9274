// The frame hook lists hold only components that can run, keep the order of first starts when
// a component leaves and comes back, and treat a walk the same whether an entry was dropped or
// merely skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "core_test_util.h"
#include "engine/engine.h"
#include "engine/time.h"

using namespace eng;
using coretest::Recorder;

namespace {

// One fixed step per frame, so each frame shows every hook once.
constexpr float kHookDt = static_cast<float>(kFixedStep);

class Ticker : public Component {
 public:
  Recorder* rec = nullptr;
  std::string id;
  std::function<void()> onUpdate;
  void FixedUpdate() override { rec->calls.push_back(id + ".f"); }
  void Update() override {
    rec->calls.push_back(id + ".u");
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override { rec->calls.push_back(id + ".l"); }
};

struct Row {
  GameObject* parent;
  GameObject* object;
  Ticker* ticker;
};

class HookLists : public ::testing::Test {
 protected:
  Recorder rec;  // outlives the engine, whose teardown runs destroy hooks
  Engine e{coretest::Config("hooks")};
  std::vector<Row> rows;

  void SetUp() override {
    for (const char* id : {"a", "b", "c", "d"}) {
      GameObject* parent = GameObject::Create(std::string("parent-") + id);
      GameObject* go = GameObject::Create(id);
      go->transform().SetParent(&parent->transform());
      auto* t = go->AddComponent<Ticker>();
      t->rec = &rec;
      t->id = id;
      rows.push_back({parent, go, t});
    }
    e.Step(kHookDt);  // every one started, in a, b, c, d order
  }

  std::string Frame() {
    rec.calls.clear();
    e.Step(kHookDt);
    return rec.Joined();
  }
};

TEST_F(HookLists, ALeaverIsDroppedAndComesBackInItsOldPlace) {
  struct Way {
    const char* name;
    std::function<void(Row&)> leave, back;
  };
  const Way ways[] = {
      {"sleep", [](Row& r) { r.ticker->Sleep(); }, [](Row& r) { r.ticker->Wake(); }},
      {"disable", [](Row& r) { r.ticker->set_enabled(false); }, [](Row& r) { r.ticker->set_enabled(true); }},
      {"deactivate", [](Row& r) { r.object->SetActive(false); }, [](Row& r) { r.object->SetActive(true); }},
      {"parent", [](Row& r) { r.parent->SetActive(false); }, [](Row& r) { r.parent->SetActive(true); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    way.leave(rows[1]);
    EXPECT_EQ(Frame(), "a.f,c.f,d.f,a.u,c.u,d.u,a.l,c.l,d.l");
    EXPECT_EQ(e.updateListSize(), 3u);  // dropped, not just skipped
    way.back(rows[1]);
    EXPECT_EQ(Frame(), "a.f,b.f,c.f,d.f,a.u,b.u,c.u,d.u,a.l,b.l,c.l,d.l");
    EXPECT_EQ(e.updateListSize(), 4u);
  }
}

TEST_F(HookLists, ComingBackDuringAWalkRunsThisFrameOnlyWhenItsPlaceIsAhead) {
  rows[0].ticker->Sleep();
  rows[2].ticker->Sleep();
  // b wakes a (passed already) and c (still ahead), then puts d (ahead) to sleep.
  rows[1].ticker->onUpdate = [this] {
    rows[0].ticker->Wake();
    rows[2].ticker->Wake();
    rows[3].ticker->Sleep();
  };
  EXPECT_EQ(Frame(), "b.f,d.f,b.u,c.u,a.l,b.l,c.l");
  rows[1].ticker->onUpdate = nullptr;
  EXPECT_EQ(Frame(), "a.f,b.f,c.f,a.u,b.u,c.u,a.l,b.l,c.l");
}

TEST_F(HookLists, InsertsThatOutgrowTheListDuringAWalkKeepTheWalkInPlace) {
  // More sleepers than the list has room for, all woken by b: the list's storage moves under
  // the walk, which still reaches each of them (they started after b) exactly once.
  std::vector<Ticker*> late;
  for (int i = 0; i < 1500; ++i) {
    auto* t = GameObject::Create("late")->AddComponent<Ticker>();
    t->rec = &rec;
    t->id = "z";
    late.push_back(t);
  }
  Frame();
  for (Ticker* t : late) t->Sleep();
  rows[1].ticker->onUpdate = [&late] {
    for (Ticker* t : late) t->Wake();
  };
  Frame();
  rows[1].ticker->onUpdate = nullptr;
  std::vector<std::string> updates;
  for (const std::string& c : rec.calls)
    if (c.ends_with(".u")) updates.push_back(c);
  ASSERT_EQ(updates.size(), 1504u);
  EXPECT_EQ(updates[3], "d.u");
  EXPECT_EQ(std::count(updates.begin(), updates.end(), "z.u"), 1500);
  EXPECT_EQ(e.updateListSize(), 1504u);
}

TEST_F(HookLists, ASleeperLeavingAndComingBackInOneWalkIsVisitedOnce) {
  rows[0].ticker->onUpdate = [this] {
    rows[2].ticker->Sleep();
    rows[2].ticker->Wake();
    rows[2].ticker->set_enabled(false);
    rows[2].ticker->set_enabled(true);
  };
  EXPECT_EQ(Frame(), "a.f,b.f,c.f,d.f,a.u,b.u,c.u,d.u,a.l,b.l,c.l,d.l");
  EXPECT_EQ(e.updateListSize(), 4u);
}

TEST_F(HookLists, ASleeperWokenAndPutBackInOneHookLeavesTheRestOfTheWalkAsItWas) {
  rows[2].ticker->Sleep();
  rows[0].ticker->onUpdate = [this] {
    rows[2].ticker->Wake();
    rows[2].ticker->Sleep();
  };
  EXPECT_EQ(Frame(), "a.f,b.f,d.f,a.u,b.u,d.u,a.l,b.l,d.l");
  EXPECT_EQ(e.updateListSize(), 3u);
}

// A second class with an update, so that the list holds runs of one class broken by another.
class SecondTicker : public Component {
 public:
  Recorder* rec = nullptr;
  std::string id;
  std::function<void()> onUpdate;
  void Update() override {
    rec->calls.push_back(id + ".u");
    if (onUpdate) onUpdate();
  }
};

TEST_F(HookLists, ClassesStartedInTurnRunInStartOrderWhateverLeavesOrComesBackMidRun) {
  // Start order: a b c d (tickers), then x y (others), then e f (tickers).
  std::vector<SecondTicker*> others;
  for (const char* id : {"x", "y"}) {
    auto* o = GameObject::Create(id)->AddComponent<SecondTicker>();
    o->rec = &rec;
    o->id = id;
    others.push_back(o);
  }
  Frame();
  std::vector<Ticker*> more;
  for (const char* id : {"e", "f"}) {
    auto* t = GameObject::Create(id)->AddComponent<Ticker>();
    t->rec = &rec;
    t->id = id;
    more.push_back(t);
  }
  Frame();
  auto updates = [this] {
    rec.calls.clear();
    e.Step(kHookDt);
    std::string s;
    for (const std::string& c : rec.calls)
      if (c.ends_with(".u")) s += (s.empty() ? "" : ",") + c;
    return s;
  };
  EXPECT_EQ(updates(), "a.u,b.u,c.u,d.u,x.u,y.u,e.u,f.u");

  struct Case {
    const char* name;
    std::function<void()> before;  // outside the walk
    std::function<void()> inB;     // from b's update
    std::function<void()> inX;     // from x's update
    const char* frame;
  };
  const Case cases[] = {
      {"one ahead in b's run leaves", {}, [&] { rows[2].ticker->Sleep(); }, {}, "a.u,b.u,d.u,x.u,y.u,e.u,f.u"},
      {"one of the other class ahead leaves", {}, [&] { others[1]->set_enabled(false); }, {}, "a.u,b.u,c.u,d.u,x.u,e.u,f.u"},
      {"a ticker comes back after the other class", {[&] { more[0]->Sleep(); }}, {}, [&] { more[0]->Wake(); },
       "a.u,b.u,c.u,d.u,x.u,y.u,e.u,f.u"},
      {"a ticker passed already comes back", {[&] { rows[0].ticker->Sleep(); }}, {}, [&] { rows[0].ticker->Wake(); },
       "b.u,c.u,d.u,x.u,y.u,e.u,f.u"},
      {"the other class's next one is destroyed", {}, {}, [&] { Object::Destroy(others[1]); }, "a.u,b.u,c.u,d.u,x.u,e.u,f.u"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.before) c.before();
    rows[1].ticker->onUpdate = c.inB;
    others[0]->onUpdate = c.inX;
    EXPECT_EQ(updates(), c.frame);
    rows[1].ticker->onUpdate = nullptr;
    others[0]->onUpdate = nullptr;
    // Everything back for the next case (the destroyed one, the last case, is gone for good).
    for (Row& r : rows) r.ticker->Wake();
    for (Ticker* t : more) t->Wake();
    if (c.inX == nullptr || c.before) others[1]->set_enabled(true);
    updates();
  }
  EXPECT_EQ(updates(), "a.u,b.u,c.u,d.u,x.u,e.u,f.u");
}

class Napper : public Component {
 public:
  int updates = 0, ticks = 0;
  void Start() override {
    Sleep();  // nothing to do until woken
    StartRoutine(Tick());
  }
  void Update() override { ++updates; }
  Routine Tick() {
    for (;;) {
      ++ticks;
      co_await NextFrame{};
    }
  }
};

TEST_F(HookLists, ASleeperKeepsItsRoutinesAndOneAsleepFromItsStartJoinsInStartOrder) {
  auto* n = GameObject::Create("napper")->AddComponent<Napper>();
  Frame();
  Frame();
  EXPECT_EQ(n->updates, 0);
  EXPECT_GE(n->ticks, 2);
  EXPECT_TRUE(n->sleeping());
  // Started after a-d, so it runs after them once woken; b's Wake-then-leave does not move it.
  n->Wake();
  rows[1].ticker->Sleep();
  rows[1].ticker->Wake();
  EXPECT_EQ(Frame(), "a.f,b.f,c.f,d.f,a.u,b.u,c.u,d.u,a.l,b.l,c.l,d.l");
  EXPECT_EQ(n->updates, 1);
  EXPECT_EQ(e.updateListSize(), 5u);
}

TEST_F(HookLists, DestroyingAComponentThatLeftTheListFreesItCleanly) {
  rows[1].ticker->Sleep();
  rows[2].ticker->set_enabled(false);
  Object::Destroy(rows[1].object);
  Object::Destroy(rows[2].ticker);
  EXPECT_EQ(Frame(), "a.f,d.f,a.u,d.u,a.l,d.l");
  EXPECT_EQ(Frame(), "a.f,d.f,a.u,d.u,a.l,d.l");
  EXPECT_EQ(e.updateListSize(), 2u);
}

}  // namespace
