/*
 * Drives an Engine by hand, one Step per frame, and checks scene loading, object search,
 * transforms, resource templates and typed assets by their visible results. An Engine is built
 * before any object is created, since GameObject, SceneManager and Resources are called as statics
 * and the results are then read through it. Scene tests share one two-scene build list, whose
 * counters tell when and how often a scene was built. Transform tests recompute each matrix with
 * plain glm and compare the bits. Log sinks and templates that refer to a test's locals are taken
 * back before the test ends.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cstring>
#include <limits>

#include "core_test_util.h"
#include "engine/engine.h"
#include "engine/resources.h"
#include "engine/time.h"

using namespace eng;

namespace {

// The value tells which scene's object a search returned: 1 from Boot, 2 from World 0, 0 if nobody
// set it.
class Tagged : public Component {
 public:
  int value = 0;
};

// Its routine never returns, so it leaves the engine's routine count only when its owner goes.
class Looper : public Component {
 public:
  int resumes = 0;
  void Start() override { StartRoutine(Loop()); }
  Routine Loop() {
    for (;;) {
      // Counted before the wait, so the first pass is included and each later frame adds one.
      ++resumes;
      co_await NextFrame{};
    }
  }
};

// A scene's place in the list is its build index, so "World 0" has index 1. The builders keep the
// two pointers, so the ints must be alive whenever a scene is built.
std::vector<SceneDef> TwoScenes(int* built0, int* built1) {
  return {
      {"Boot", [built0](Scene&) {
         ++*built0;
         GameObject::Create("BootThing")->AddComponent<Tagged>()->value = 1;
       }},
      {"World 0", [built1](Scene&) {
         ++*built1;
         // A chain three deep, Level/Child/Grand, of which only Level is a root; the path and root
         // searches rely on that shape.
         auto* go = GameObject::Create("Level");
         go->AddComponent<Tagged>()->value = 2;
         auto* child = GameObject::Create("Child");
         child->transform().SetParent(&go->transform());
         auto* grand = GameObject::Create("Grand");
         grand->transform().SetParent(&child->transform());
       }},
  };
}

TEST(EngineScenes, BuildListByIndexAndName) {
  Engine e(coretest::Config("scene"));
  int b0 = 0, b1 = 0;
  e.SetBuildList(TwoScenes(&b0, &b1));
  EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 2);
  EXPECT_EQ(e.SceneIndex("World 0"), 1);
  // Unlike LoadScene, this takes effect at once: Boot is active on the next line without a Step.
  e.LoadNow(0);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Boot");
  SceneManager::LoadScene("World 0");
  EXPECT_EQ(b1, 0);  // waits for the end of the frame
  e.Step(coretest::kFrameDt);
  EXPECT_EQ(b1, 1);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
  // The new scene replaced Boot, so the objects Boot's builder made went with it.
  EXPECT_EQ(e.Find("BootThing"), nullptr);
  SceneManager::LoadScene(0);
  e.Step(coretest::kFrameDt);
  // Once from LoadNow and once from here: going back to a scene runs its builder again.
  EXPECT_EQ(b0, 2);
}

TEST(EngineScenes, PersistentObjectsSurviveOthersGoWithTheirRoutines) {
  Engine e(coretest::Config("scene"));
  int b0 = 0, b1 = 0;
  e.SetBuildList(TwoScenes(&b0, &b1));
  e.LoadNow(0);
  auto* keep = GameObject::Create("Keep");
  auto* keepLoop = keep->AddComponent<Looper>();
  // Without this call Keep would go with Boot, as Gone does below.
  e.DontDestroyOnLoad(keep);
  auto* gone = GameObject::Create("Gone");
  // A Ref can still be asked after its object is destroyed, when it reads as false; a raw pointer
  // would dangle.
  Ref<Looper> goneLoop(gone->AddComponent<Looper>());
  e.Step(coretest::kFrameDt);
  // The Step before this ran both Starts, so there is one routine from Keep and one from Gone.
  size_t before = e.routineCount();
  EXPECT_EQ(before, 2u);
  SceneManager::LoadScene("World 0");
  e.Step(coretest::kFrameDt);
  EXPECT_FALSE(goneLoop);
  EXPECT_EQ(e.routineCount(), 1u);
  // Read after the load, so the next frame must add exactly one: the surviving routine neither
  // stopped nor runs twice.
  int r = keepLoop->resumes;
  e.Step(coretest::kFrameDt);
  EXPECT_EQ(keepLoop->resumes, r + 1);
  EXPECT_EQ(keep->scene(), &e.persistentScene());
}

TEST(EngineScenes, AsyncLoadHeldAtPointNineUntilAllowed) {
  Engine e(coretest::Config("scene"));
  int b0 = 0, b1 = 0;
  e.SetBuildList(TwoScenes(&b0, &b1));
  e.LoadNow(0);
  int loadedEvents = 0;
  std::string loadedName;
  SceneManager::AddSceneLoaded([&](Scene& s, LoadSceneMode) {
    ++loadedEvents;
    loadedName = s.name();
  });
  auto op = SceneManager::LoadSceneAsync(1);
  ASSERT_TRUE(op);
  // Cleared before the first Step, so no frame gets the chance to activate the scene.
  op->allowSceneActivation = false;
  // Ten frames with nothing allowed: progress must stay at 0.9 and the builder must not run,
  // however long the wait.
  for (int i = 0; i < 10; ++i) e.Step(coretest::kFrameDt);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(b1, 0);
  op->allowSceneActivation = true;
  // One frame after permission is enough for the build, the event and the finished state.
  e.Step(coretest::kFrameDt);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(loadedEvents, 1);
  EXPECT_EQ(loadedName, "World 0");
}

TEST(EngineScenes, UnknownSceneIsReportedAndIgnored) {
  // This engine gets no build list, so every name and index is unknown to it.
  Engine e(coretest::Config("scene"));
  std::vector<std::string> lines;
  Log::SetSink([&](LogLevel, std::string_view t) { lines.emplace_back(t); });
  SceneManager::LoadScene("Nowhere");
  SceneManager::LoadScene(7);
  EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
  e.Step(coretest::kFrameDt);
  // The sink refers to lines, so it is removed before lines goes out of scope.
  Log::SetSink(nullptr);
  // Three bad requests, three lines. The Step comes before the count, so an extra report at the
  // frame's end would show here.
  EXPECT_EQ(lines.size(), 3u);
}

TEST(EngineSearch, FindersAndPaths) {
  Engine e(coretest::Config("search"));
  int b0 = 0, b1 = 0;
  e.SetBuildList(TwoScenes(&b0, &b1));
  e.LoadNow(1);
  auto* level = e.FindSceneRoot("Level");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(e.FindSceneRoot("Child"), nullptr);  // not a root
  // The path starts below the transform it is asked of, so Level itself is not named in it.
  EXPECT_EQ(level->transform().Find("Child/Grand")->gameObject().name(), "Grand");
  EXPECT_EQ(level->transform().Find("Child/Nope"), nullptr);
  EXPECT_EQ(level->transform().GetChild(0)->gameObject().name(), "Child");
  EXPECT_EQ(level->transform().GetChild(3), nullptr);
  // Asked of the engine, the path starts at the root's name; a bare name, as on the next line,
  // matches at any depth.
  EXPECT_EQ(e.Find("Level/Child/Grand")->name(), "Grand");
  EXPECT_EQ(e.Find("Grand")->name(), "Grand");
  EXPECT_EQ(e.FindObjectOfType<Tagged>()->value, 2);
  // Inactive ones are not found by the active searches, but a root still is by name.
  level->SetActive(false);
  // Only Level was switched off; Grand is hidden because an object above it is inactive.
  EXPECT_EQ(e.Find("Grand"), nullptr);
  EXPECT_EQ(e.FindObjectOfType<Tagged>(), nullptr);
  EXPECT_EQ(e.FindSceneRoot("Level"), level);
}

TEST(EngineSearch, SetParentKeepsWorldPositionOrLocal) {
  Engine e(coretest::Config("search"));
  auto* p = GameObject::Create("p");
  // Both an offset and a scale, so that keeping the world position and keeping the local one give
  // different numbers.
  p->transform().SetLocalPosition({10, 0, 0});
  p->transform().SetLocalScale({2, 2, 2});
  auto* a = GameObject::Create("a");
  a->transform().SetLocalPosition({1, 2, 3});
  // World x stays 1, so local x becomes (1 - 10) / 2 = -4.5.
  a->transform().SetParent(&p->transform(), true);
  EXPECT_NEAR(a->transform().position().x, 1.0f, 1e-5f);
  EXPECT_NEAR(a->transform().localPosition().x, -4.5f, 1e-5f);
  auto* b = GameObject::Create("b");
  b->transform().SetLocalPosition({1, 2, 3});
  // The local values stay, so the world ones move: x = 10 + 2 * 1 = 12 and y = 0 + 2 * 2 = 4.
  b->transform().SetParent(&p->transform(), false);
  EXPECT_NEAR(b->transform().localPosition().x, 1.0f, 1e-5f);
  EXPECT_NEAR(b->transform().position().x, 12.0f, 1e-5f);
  EXPECT_NEAR(b->transform().position().y, 4.0f, 1e-5f);
}

// A cache of world values is stale exactly when the world stamp changed: a change anywhere up
// the chain or of the parent shows; a sibling's change, or a set that changes nothing, does not.
TEST(EngineSearch, WorldStampChangesWithTheChainOnly) {
  Engine e(coretest::Config("stamps"));
  auto* root = GameObject::Create("root");
  auto* mid = GameObject::Create("mid");
  auto* leaf = GameObject::Create("leaf");
  auto* sibling = GameObject::Create("sibling");
  mid->transform().SetParent(&root->transform());
  leaf->transform().SetParent(&mid->transform());
  sibling->transform().SetParent(&mid->transform());
  Transform& t = leaf->transform();
  uint64_t seen = t.worldStamp();
  // Each call also makes the current stamp the new reference, so a check covers only what happened
  // since the one before.
  auto changed = [&] {
    const uint64_t now = t.worldStamp();
    const bool c = now != seen;
    seen = now;
    return c;
  };
  sibling->transform().SetLocalPosition({1, 0, 0});
  EXPECT_FALSE(changed());
  t.SetLocalPosition(t.localPosition());
  EXPECT_FALSE(changed());
  root->transform().SetLocalRotation(glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
  EXPECT_TRUE(changed());
  mid->transform().SetLocalScale({2, 2, 2});
  EXPECT_TRUE(changed());
  root->transform().SetLocalPosition({0, 0, 5});
  mid->transform().SetLocalPosition({0, 0, 5});  // two changes, one newer stamp
  EXPECT_TRUE(changed());
  // The leaf's local values stay the same; the stamp must change because mid, with its scale and
  // offset, is no longer above it.
  t.SetParent(&root->transform(), false);
  EXPECT_TRUE(changed());
  mid->transform().SetLocalPosition({9, 9, 9});  // no longer on the chain
  EXPECT_FALSE(changed());
}

// The cached world values are the ones a fresh walk of the chain gives, to the bit, after
// every kind of change a cache could miss: up the chain, of the parent, of a parent's parent.
TEST(EngineSearch, WorldCachesFollowEveryChangeOfTheChain) {
  Engine e(coretest::Config("world-cache"));
  auto* a = GameObject::Create("a");
  auto* b = GameObject::Create("b");
  auto* mid = GameObject::Create("mid");
  auto* leaf = GameObject::Create("leaf");
  mid->transform().SetParent(&a->transform(), false);
  leaf->transform().SetParent(&mid->transform(), false);
  leaf->transform().SetLocalPosition({0.3f, -1.7f, 2.1f});
  Transform& t = leaf->transform();
  // Scale first, then turn, then move, as glm applies the rightmost factor first.
  auto local = [](const Transform& x) {
    return glm::translate(glm::mat4(1.0f), x.localPosition()) * glm::mat4_cast(x.localRotation()) *
           glm::scale(glm::mat4(1.0f), x.localScale());
  };
  // Rebuilds the leaf's world values from local ones alone, then compares the cached answers. The
  // leaf must have a parent, as it does at every call here.
  auto check = [&](const char* what) {
    SCOPED_TRACE(what);
    std::vector<const Transform*> chain;  // root first
    for (const Transform* p = &t; p; p = p->parent()) chain.insert(chain.begin(), p);
    glm::mat4 m = local(*chain[0]);
    glm::quat r = chain[0]->localRotation();
    // Multiplied from the root down. Float products depend on their grouping, so another order
    // could differ in the last bits and fail the comparison.
    for (size_t i = 1; i < chain.size(); ++i) {
      m = m * local(*chain[i]);
      r = r * chain[i]->localRotation();
    }
    const glm::mat4 parentWorld = t.parent()->localToWorldMatrix();
    const glm::mat4 world = t.localToWorldMatrix();
    // Comparing with == would take 0 and -0 as equal and a NaN as different from itself; the bytes
    // settle both.
    EXPECT_EQ(std::memcmp(&world, &m, sizeof m), 0) << "the same bits, signed zeros and NaNs included";
    const glm::mat4 inverse = t.worldToLocalMatrix(), inverseOfM = glm::inverse(m);
    EXPECT_EQ(std::memcmp(&inverse, &inverseOfM, sizeof m), 0);
    EXPECT_TRUE(t.rotation() == r);
    EXPECT_TRUE(t.position() == glm::vec3(parentWorld * glm::vec4(t.localPosition(), 1.0f)));
  };
  check("fresh");
  // Nothing changed since the first check, so this one asks for values that may already be cached.
  check("asked again");
  a->transform().SetLocalPosition({4, 0, -2});
  check("root moved");
  a->transform().SetLocalRotation(glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, 0))));
  check("root turned");
  mid->transform().SetLocalScale({2, 0.5f, 3});
  check("parent scaled");
  // b is not above the leaf yet, so these two changes reach it only through the SetParent that
  // follows.
  b->transform().SetLocalPosition({-8, 1, 1});
  b->transform().SetLocalRotation(glm::angleAxis(-1.1f, glm::vec3(0, 1, 0)));
  mid->transform().SetParent(&b->transform(), false);
  check("parent moved under another root");
  // Keeping its place rewrites the leaf's local values; check reads them anew and tests that local
  // and world values still agree.
  t.SetParent(&a->transform(), true);
  check("reparented keeping its place");
  t.SetPosition({1, 2, 3});
  check("placed in the world");
  // The new ancestor comes in above the leaf's parent, so the leaf's own parent link does not
  // change although its world values do.
  a->transform().SetParent(&b->transform(), false);
  check("root put under another");
  t.SetLocalPosition({-0.0f, 1e-40f, -3e38f});
  mid->transform().SetLocalScale({-1.0f, 0.0f, 2.0f});
  check("signed zeros, a denormal, an overflow");
}

// A root that only moves reuses its matrix's rotation-scale columns: for every turn and scale
// (zeros in the matrix, negative and zero scales) and a walk of positions crossing every sign,
// zero, negative zero, denormal and non-finite value, the matrix is a fresh product's to the bit.
TEST(EngineSearch, RootMatrixFollowsEveryMoveToTheBit) {
  Engine e(coretest::Config("root-matrix"));
  // It has no parent, so its world matrix is just its own move, turn and scale.
  Transform& t = GameObject::Create("walker")->transform();
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  // The first and last are the same rotation with all signs flipped, so they must give the same
  // matrix.
  const glm::quat turns[] = {glm::quat(1, 0, 0, 0), glm::angleAxis(1.3f, glm::vec3(0, 1, 0)),
                             glm::angleAxis(3.14159265f, glm::vec3(0, 1, 0)),
                             glm::angleAxis(0.4f, glm::normalize(glm::vec3(1, -2, 0.5f))), glm::quat(-1, 0, 0, 0)};
  const glm::vec3 scales[] = {{1, 1, 1}, {2, 0.5f, 3}, {-1, 1, -2}, {0, 1, 1}, {-0.0f, 2, 1}};
  // Finite positions follow the infinite and the NaN one, to show that nothing non-finite is left
  // behind in the reused columns.
  const glm::vec3 walk[] = {{1, 2, 3},   {1.5f, 2, 3},     {-0.0f, 2, -0.0f}, {-1, 2, 3},       {-1, -2, -3}, {0, 0, 0},
                            {-0.0f, -0.0f, -0.0f}, {-2, 0, 5},  {1e-40f, -1e-40f, 0}, {3e38f, -3e38f, 7},
                            {inf, 0, 1}, {4, 5, 6},        {nan, 1, -1},     {4, 5, 6},    {-4, 5, -6}};
  for (const glm::quat& q : turns)
    for (const glm::vec3& s : scales) {
      t.SetLocalRotation(q);
      t.SetLocalScale(s);
      // Only the position changes in here, so after the first step of each walk the turn and scale
      // columns can be reused.
      for (const glm::vec3& p : walk) {
        t.SetLocalPosition(p);
        const glm::mat4 fresh =
            glm::translate(glm::mat4(1.0f), p) * glm::mat4_cast(q) * glm::scale(glm::mat4(1.0f), s);
        const glm::mat4 world = t.localToWorldMatrix();
        EXPECT_EQ(std::memcmp(&world, &fresh, sizeof fresh), 0)
            << "turn " << q.w << "," << q.x << "," << q.y << "," << q.z << " scale " << s.x << "," << s.y << ","
            << s.z << " at " << p.x << "," << p.y << "," << p.z;
      }
    }
}

TEST(EngineResources, TemplatesBuildFreshObjectsUnderAParent) {
  Engine e(coretest::Config("res"));
  int awakes = 0;
  class AwakeCount : public Component {
   public:
    int* n = nullptr;
    int seen = -1;
    // The template sets n after AddComponent returns, so Awake has to wait until then, or it would
    // write through a null pointer.
    void Awake() override {
      ++*n;
      seen = gameObject().transform().childCount();  // the whole object exists by now
    }
  };
  // The template holds a reference to awakes, which is why the test clears the templates before it
  // ends.
  Resources::RegisterTemplate("Test/Money", [&](GameObject& go) {
    go.transform().SetLocalPosition({0, 1, 0});
    go.AddComponent<AwakeCount>()->n = &awakes;
    auto* v = GameObject::Create("visual");
    v->transform().SetParent(&go.transform(), false);
  });
  auto* parent = GameObject::Create("anchor");
  parent->transform().SetLocalPosition({5, 0, 0});
  auto* a = Resources::Instantiate("Test/Money", &parent->transform());
  auto* b = Resources::Instantiate("Test/Money");
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, b);
  // The name is the last part of the template's path.
  EXPECT_EQ(a->name(), "Money");
  EXPECT_EQ(awakes, 2);
  // One child, the visual, which the template adds after the component; -1 would mean that Awake
  // never ran.
  EXPECT_EQ(a->GetComponent<AwakeCount>()->seen, 1);
  EXPECT_NEAR(a->transform().position().x, 5.0f, 1e-6f);
  EXPECT_NEAR(a->transform().localPosition().y, 1.0f, 1e-6f);
  EXPECT_EQ(Resources::Instantiate("Test/None"), nullptr);
  Resources::ClearTemplates();
}

// Shows what Load asks of an asset type: a FromJson that returns the value, or nullopt with the
// reason in *err.
struct Setting {
  int value = 0;
  static std::optional<Setting> FromJson(const nlohmann::json& j, std::string* err) {
    // The key is checked first because [] on a const json must not be asked for a missing one. A
    // string or a number like 7.0 is refused too.
    if (!j.contains("value") || !j["value"].is_number_integer()) {
      *err = "value: expected an integer";
      return std::nullopt;
    }
    return Setting{j["value"].get<int>()};
  }
};

TEST(EngineResources, TypedJsonAssets) {
  Engine e(coretest::Config("res"));
  auto dir = coretest::TempDir("assets");
  // Load("Tarn/Good") reads resources/Tarn/Good.json under the assets directory, so callers give
  // neither the folder nor the extension.
  std::filesystem::create_directories(dir + "/resources/Tarn");
  { std::ofstream(dir + "/resources/Tarn/Good.json") << R"({"value": 7})"; }
  { std::ofstream(dir + "/resources/Tarn/Bad.json") << R"({"value": )"; }
  { std::ofstream(dir + "/resources/Tarn/Wrong.json") << R"({"value": "x"})"; }
  Resources::SetAssetsDir(dir);
  std::vector<std::string> lines;
  Log::SetSink([&](LogLevel, std::string_view t) { lines.emplace_back(t); });
  EXPECT_EQ(Resources::Load<Setting>("Tarn/Good")->value, 7);
  // Three ways to fail: text that does not parse, valid JSON that FromJson refuses, and no file at
  // all. Each gives an empty result.
  EXPECT_FALSE(Resources::Load<Setting>("Tarn/Bad"));
  EXPECT_FALSE(Resources::Load<Setting>("Tarn/Wrong"));
  EXPECT_FALSE(Resources::Load<Setting>("Tarn/Missing"));
  Log::SetSink(nullptr);
  Resources::SetAssetsDir("");
  // One line per failure and none for Good. An ASSERT, because the next line indexes into lines;
  // entry 1 belongs to the second failure.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[1].find("Tarn/Wrong"), std::string::npos);
}

}  // namespace

// Walkers turn along the ground by a shortcut: it must give the turn the full basis gives, with
// the basis's sign, for every heading, the half and quarter turns and the very short and long
// headings included; off the ground it is the basis.
TEST(EngineSearch, ALookAlongTheGroundTurnsAsTheFullBasisDoes) {
  // Columns are right, up and forward, with up rebuilt from the other two so a slanted up still
  // gives a square basis. Forward must not be parallel to up, or the cross product is zero and
  // cannot be normalized.
  const auto basis = [](glm::vec3 forward, glm::vec3 up) {
    const glm::vec3 f = glm::normalize(forward);
    const glm::vec3 r = glm::normalize(glm::cross(up, f));
    return glm::normalize(glm::quat_cast(glm::mat3(r, glm::cross(f, r), f)));
  };
  // Even squared, the extreme lengths fit a float: about 5e-28 for the shortest and 2.9e27 for the
  // longest.
  const glm::vec3 headings[] = {{0, 0, 1},         {0, 0, -1},       {-0.0f, 0, -1},  {1, 0, 0},
                                {-1, 0, 0},        {0.6f, 0, 0.8f},  {-0.6f, 0, 0.8f}, {0.6f, 0, -0.8f},
                                {-0.6f, 0, -0.8f}, {1e-4f, 0, -1},   {-1e-4f, 0, -1}, {3, 0, -3},
                                {-2, 0, -0.5f},    {1e-14f, 0, 2e-14f}, {5e13f, 0, -2e14f}, {7, 0, 1e-30f}};
  for (const glm::vec3& h : headings) {
    const glm::quat q = LookRotation(h), want = basis(h, {0, 1, 0});
    // q and -q are the same turn, but comparing w and y directly lets only the basis's sign pass.
    EXPECT_NEAR(q.w, want.w, 2e-7f) << h.x << "," << h.z;
    EXPECT_NEAR(q.y, want.y, 2e-7f) << h.x << "," << h.z;
    // Exactly zero, not nearly: a turn along the ground is about the y axis alone.
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
    // A check that does not lean on basis: the turn must carry +z onto the heading itself.
    const glm::vec3 faced = q * glm::vec3(0, 0, 1), along = glm::normalize(h);
    EXPECT_NEAR(faced.x, along.x, 1e-6f) << h.x << "," << h.z;
    EXPECT_NEAR(faced.z, along.z, 1e-6f) << h.x << "," << h.z;
  }
  // Off the ground, or about another up, the basis as before.
  for (const glm::vec3& h : {glm::vec3(0.3f, -0.5f, 1.0f), glm::vec3(0, 2, 1)}) {
    // Compared by bytes here, since off the ground the result must be the basis's own and not
    // merely close to it.
    const glm::quat q = LookRotation(h), want = basis(h, {0, 1, 0});
    EXPECT_EQ(std::memcmp(&q, &want, sizeof q), 0);
  }
  // The heading lies on the ground but up is not the y axis, so the shortcut must not be taken.
  const glm::quat tilted = LookRotation({1, 0, 1}, {0, 0.8f, 0.6f}), want = basis({1, 0, 1}, {0, 0.8f, 0.6f});
  EXPECT_EQ(std::memcmp(&tilted, &want, sizeof want), 0);
}
