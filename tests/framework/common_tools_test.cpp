/*
 * Tests CommonTools in four groups: number mapping, scene objects, date-times and the main camera.
 * The scene and camera groups each get a fresh engine from the fixture, build their objects in
 * SetUp and call Step to finish a frame, which is when destroyed objects really go. Date-time
 * results depend on the process time zone, so the test that expects fixed stamps sets TZ through
 * ZoneScope.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "framework/common_tools.h"
#include "framework/tags.h"
#include "framework_fixture.h"

namespace {

using namespace std::chrono;
using DateTime = CommonTools::DateTime;

TEST(CommonToolsNumbers, Clamp) {
  struct Row {
    int32_t val, min, max, want;
  };
  // The first row has its bounds crossed: 5 is below min 10 and above max 0, and max wins.
  for (Row r : {Row{5, 10, 0, 0}, Row{5, 0, 10, 5}, Row{-1, 0, 10, 0}, Row{11, 0, 10, 10}, Row{10, 0, 10, 10}})
    EXPECT_EQ(CommonTools::Clamp(r.val, r.min, r.max), r.want) << r.val << " in " << r.min << ".." << r.max;
}

TEST(CommonToolsNumbers, Remap) {
  struct Row {
    float in, inMin, inMax, outMin, outMax, want;
  };
  // Input outside the range is held at the nearer end, so -1 gives 10 and 2 gives 20. The output
  // may run downward: a quarter of the way from 20 to 10 is 17.5.
  for (Row r : {Row{0.5f, 0, 1, 10, 20, 15}, Row{-1, 0, 1, 10, 20, 10}, Row{2, 0, 1, 10, 20, 20},
                Row{0.25f, 0, 1, 20, 10, 17.5f},
                // Equal bounds never reach the division.
                Row{3, 3, 3, 10, 20, 10}, Row{4, 3, 3, 10, 20, 20}})
    EXPECT_FLOAT_EQ(CommonTools::Remap(r.in, r.inMin, r.inMax, r.outMin, r.outMax), r.want) << r.in;
}

TEST(CommonToolsNumbers, LinearRemapRunsEitherWay) {
  struct Row {
    float in, inLeft, inRight, outLeft, outRight, want;
  };
  // The input range may run downward too. From 1 to 0, the value 0.25 is three quarters of the
  // way, so 75; 2 lies before the left end and gives outLeft, -1 lies past the right end and gives
  // outRight.
  for (Row r : {Row{0.25f, 1, 0, 0, 100, 75}, Row{5, 0, 10, 100, 0, 50}, Row{-3, 0, 10, 100, 0, 100},
                Row{12, 0, 10, 100, 0, 0}, Row{2, 1, 0, 0, 100, 0}, Row{-1, 1, 0, 0, 100, 100}})
    EXPECT_FLOAT_EQ(CommonTools::LinearRemap(r.in, r.inLeft, r.inRight, r.outLeft, r.outRight), r.want) << r.in;
}

TEST(CommonToolsNumbers, AlphaColorReplacesOnlyAlpha) {
  EXPECT_EQ(CommonTools::AlphaColor({0.1f, 0.2f, 0.3f, 1.0f}, 0.5f), glm::vec4(0.1f, 0.2f, 0.3f, 0.5f));
}

TEST(CommonToolsTags, MainCamera) { EXPECT_EQ(Tags::MainCamera, "MainCamera"); }

// --- Scene objects ---

class CommonToolsScene : public fwtest::EngineTest {
 protected:
  // A root of the active scene whose children c0, c1 and c2 keep this order; the tests reach them
  // by index.
  eng::GameObject* container = nullptr;
  void SetUp() override {
    // A scene must be loaded first, so that the objects created next become part of it.
    UseScenes();
    container = eng::GameObject::Create("Container");
    for (const char* n : {"c0", "c1", "c2"})
      eng::GameObject::Create(n)->transform().SetParent(&container->transform());
  }
};

TEST_F(CommonToolsScene, FindSceneRootMatchesExactNameAmongRootsOfTheActiveScene) {
  auto* inactive = eng::GameObject::Create("Sleeper");
  inactive->SetActive(false);
  EXPECT_EQ(CommonTools::FindSceneRoot("Container"), container);
  // Being inactive does not hide a root from this search.
  EXPECT_EQ(CommonTools::FindSceneRoot("Sleeper"), inactive);
  EXPECT_EQ(CommonTools::FindSceneRoot("container"), nullptr);  // case-sensitive
  EXPECT_EQ(CommonTools::FindSceneRoot("c0"), nullptr);         // not a root
  auto* kept = eng::GameObject::Create("Kept");
  engine.DontDestroyOnLoad(kept);
  EXPECT_EQ(CommonTools::FindSceneRoot("Kept"), nullptr);  // persistent, not of the active scene
  auto* twin = eng::GameObject::Create("Container");
  EXPECT_NE(twin, container);
  EXPECT_EQ(CommonTools::FindSceneRoot("Container"), container);  // the first in root order
}

TEST_F(CommonToolsScene, ClearingEmptiesTheContainerAtOnceAndDestroysAtFrameEnd) {
  // Both functions must meet the same checks. The refill at the end of each pass gives the second
  // function its three children and also shows that new children survive the destruction of the
  // old ones.
  for (auto clear : {&CommonTools::StableClearContainerGo, &CommonTools::ClearContainerGo}) {
    // Taken before clearing, because the container no longer leads to the old children afterwards.
    // The pointers may be used until Step, which destroys the objects.
    std::vector<eng::Transform*> old = CommonTools::GetAllChildren(container->transform());
    ASSERT_EQ(old.size(), 3u);
    clear(container->transform());
    EXPECT_EQ(container->transform().childCount(), 0);
    for (eng::Transform* t : old) EXPECT_FALSE(t->gameObject().activeInHierarchy());
    EXPECT_EQ(engine.Find("c1"), nullptr);  // no longer found

    // Refilled in the same frame.
    for (const char* n : {"c0", "c1", "c2"})
      eng::GameObject::Create(n)->transform().SetParent(&container->transform());
    Step();
    // No holder object outlasts the frame, and the single c0 left is the one from the refill.
    EXPECT_EQ(CountObjectsNamed("_Destory"), 0);
    EXPECT_EQ(CountObjectsNamed("c0"), 1);
    EXPECT_EQ(container->transform().childCount(), 3);
  }
}

TEST_F(CommonToolsScene, GetAllChildrenIsANewListInChildOrder) {
  std::vector<eng::Transform*> kids = CommonTools::GetAllChildren(container->transform());
  ASSERT_EQ(kids.size(), 3u);
  EXPECT_EQ(kids[0]->gameObject().name(), "c0");
  EXPECT_EQ(kids[2]->gameObject().name(), "c2");
  // Detaching a child shortens the container but not the list already returned.
  kids[0]->SetParent(nullptr);
  EXPECT_EQ(kids.size(), 3u);
  EXPECT_EQ(container->transform().childCount(), 2);
}

TEST_F(CommonToolsScene, MoveUpAddsToTheWorldHeight) {
  container->transform().SetLocalPosition({0, 10, 0});
  container->transform().SetLocalScale({2, 2, 2});
  eng::Transform& child = *container->transform().GetChild(0);
  child.SetLocalPosition({1, 1, 0});
  CommonTools::MoveUp(child, 3);
  // The child starts at world height 10+2*1=12 and ends at 15. Adding 3 to its local height
  // instead would give 18, because the parent's scale doubles it.
  EXPECT_FLOAT_EQ(child.position().y, 15.0f);
  EXPECT_FLOAT_EQ(child.position().x, 2.0f);
}

TEST_F(CommonToolsScene, QuickDestroyTakesTheObjectOutAtOnce) {
  eng::Transform& c1 = *container->transform().GetChild(1);
  c1.SetPosition({4, 5, 6});
  eng::GameObject::Create("grandchild")->transform().SetParent(&c1);
  CommonTools::QuickDestroy(c1);
  EXPECT_EQ(container->transform().childCount(), 2);
  // c1 can still be read here, since its destruction waits for the end of the frame. It has left
  // its parent but kept its world position.
  EXPECT_FALSE(c1.gameObject().activeInHierarchy());
  EXPECT_EQ(c1.position(), glm::vec3(4, 5, 6));
  Step();
  EXPECT_EQ(CountObjectsNamed("c1"), 0);
  EXPECT_EQ(CountObjectsNamed("grandchild"), 0);
  EXPECT_EQ(CountObjectsNamed("_Destory"), 0);
}

TEST_F(CommonToolsScene, QuickDestroyByNameOrPath) {
  eng::GameObject::Create("deep")->transform().SetParent(container->transform().GetChild(2));
  // The slash separates levels, so this removes only the grandchild and c2 stays.
  CommonTools::QuickDestroy(container->transform(), "c2/deep");
  EXPECT_EQ(container->transform().GetChild(2)->childCount(), 0);
  CommonTools::QuickDestroy(container->transform(), "c0");
  EXPECT_EQ(container->transform().childCount(), 2);
  Step();
  EXPECT_EQ(CountObjectsNamed("deep"), 0);
  EXPECT_EQ(CountObjectsNamed("c0"), 0);

  // A name that is no child changes nothing, not even a holder.
  CommonTools::QuickDestroy(container->transform(), "missing");
  // The search covers what lies below the given transform, so the container's own name finds
  // nothing.
  CommonTools::QuickDestroy(container->transform(), "Container");
  EXPECT_EQ(container->transform().childCount(), 2);
  EXPECT_EQ(CountObjectsNamed("_Destory"), 0);
}

TEST_F(CommonToolsScene, ChildrenUnactiveDeactivatesDirectChildrenOnly) {
  eng::GameObject::Create("deep")->transform().SetParent(container->transform().GetChild(0));
  CommonTools::ChildrenUnactive(container->transform());
  for (eng::Transform* t : container->transform().children()) EXPECT_FALSE(t->gameObject().activeSelf());
  EXPECT_TRUE(container->activeSelf());
  // The grandchild keeps its own active flag although its parent is now off, so it will show again
  // once the parent is activated.
  EXPECT_TRUE(container->transform().GetChild(0)->GetChild(0)->gameObject().activeSelf());
}

// --- Date-times ---

// Runs the body with TZ set, restoring the previous zone afterwards.
class ZoneScope {
 public:
  explicit ZoneScope(const char* tz) {
    // Copied into a string, because the text getenv points to may change once setenv runs.
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", tz, 1);
    // Makes the C library read TZ again; changing the variable alone need not affect conversions.
    tzset();
  }
  ~ZoneScope() {
    if (previous_)
      setenv("TZ", previous_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  // A copy would restore the zone a second time, possibly while another scope is in force.
  ZoneScope(const ZoneScope&) = delete;
  ZoneScope& operator=(const ZoneScope&) = delete;

 private:
  // Stays empty when TZ was not set, which tells the destructor to remove the variable rather than
  // set it to an empty text.
  std::optional<std::string> previous_;
};

// Builds a wall-clock time without applying any zone: At(1970, 1, 1, 8) reads eight o'clock
// whatever TZ says.
DateTime At(int y, unsigned m, unsigned d, int h = 0, int min = 0, int s = 0) {
  return DateTime{local_days{year{y} / month{m} / day{d}}.time_since_epoch() + hours{h} + minutes{min} + seconds{s}};
}

TEST(CommonToolsTime, LocalEpochCarriesTheZoneOffsetOfThatDate) {
  // POSIX counts the offset westward, so -8 means eight hours ahead of UTC. Stamp 0 is therefore
  // 08:00 local time, 09:00 gives 3600, and 86400 gives 08:00 on the next day.
  ZoneScope zone("CST-8");  // UTC+8, no daylight saving
  EXPECT_EQ(CommonTools::DefaultDateTime(), At(1970, 1, 1, 8));
  EXPECT_EQ(CommonTools::DefaultTimeStamp(), 0);
  EXPECT_EQ(CommonTools::ConvertTimeStamp(At(1970, 1, 1, 9)), 3600);
  EXPECT_EQ(CommonTools::ConvertDateTime(86400), At(1970, 1, 2, 8));

  // In a zone whose offset never changed, the stamp of now is the Unix time.
  int64_t unixNow = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
  // The two clock readings are taken one after the other, so a small difference is allowed.
  EXPECT_NEAR(static_cast<double>(CommonTools::ConvertTimeStamp(CommonTools::LocalNow())),
              static_cast<double>(unixNow), 2.0);
}

TEST(CommonToolsTime, StampsCutTheFractionTowardZero) {
  DateTime epoch = CommonTools::DefaultDateTime();
  EXPECT_EQ(CommonTools::ConvertTimeStamp(epoch + milliseconds{1900}), 1);
  // Rounding down would give -2 here; cutting toward zero gives -1.
  EXPECT_EQ(CommonTools::ConvertTimeStamp(epoch - milliseconds{1500}), -1);
  EXPECT_EQ(CommonTools::DefaultTimeStamp(), 0);
}

TEST(CommonToolsTime, RoundTripGivesTheDateTimeBackToTheSecond) {
  // All three times lie after the epoch, where cutting toward zero equals floor. For an earlier
  // time with a fraction the two would differ by a second.
  for (DateTime t : {At(2024, 3, 1, 23, 59, 30) + milliseconds{750}, At(1999, 12, 31, 0, 0, 1), CommonTools::LocalNow()})
    EXPECT_EQ(CommonTools::ConvertDateTime(CommonTools::ConvertTimeStamp(t)), floor<seconds>(t));
}

TEST(CommonToolsTime, IsSameDay) {
  struct Row {
    DateTime l, r;
    bool same;
  };
  // Year, month and day must all agree. Nearly 24 hours apart on one date is the same day, while
  // one second across midnight is not.
  for (Row row : {Row{At(2024, 3, 1, 23, 59), At(2024, 3, 1, 0, 0), true},
                  Row{At(2024, 3, 1), At(2023, 3, 1), false},
                  Row{At(2024, 3, 1, 23, 59, 59), At(2024, 3, 2), false},
                  Row{At(2024, 3, 1), At(2024, 4, 1), false}})
    EXPECT_EQ(CommonTools::IsSameDay(row.l, row.r), row.same);
}

// --- Main camera ---

class CommonToolsCamera : public fwtest::EngineTest {
 protected:
  void SetUp() override {
    UseScenes();
    auto* go = eng::GameObject::Create("Camera");
    // The tag is what makes CommonTools pick this camera; having a Camera component is not enough.
    go->set_tag(Tags::MainCamera);
    camera = go->AddComponent<eng::Camera>();
  }
  eng::GameObject* Box(const char* name, glm::vec3 at) {
    auto* go = eng::GameObject::Create(name);
    go->transform().SetPosition(at);
    go->AddComponent<eng::BoxCollider>();
    return go;
  }
  // Runs a frame after moving the pointer, before the caller casts its ray. Boxes are created
  // before this call so that they are in place for that frame too.
  void PointAt(glm::vec2 screen) {
    eng::Input::SetPointer(false, screen);
    Step();
  }
  eng::Camera* camera = nullptr;
};

// Projecting to the screen and back loses some float precision, so points are compared within
// 0.001.
void ExpectNear(glm::vec3 a, glm::vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
  EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST_F(CommonToolsCamera, ProjectionsUseTheCameraTaggedMainCamera) {
  const glm::vec3 world{2, 1, 10};
  const glm::vec3 screen = camera->WorldToScreenPoint(world);
  ExpectNear(CommonTools::GetScreenPosition(world), screen);
  ExpectNear(CommonTools::ScreenPosition(world), screen);
  ExpectNear(CommonTools::CamWorldPosition(screen), world);
  // The second argument replaces the point's z as the depth: 99 is ignored and 10 leads back to
  // the same world point.
  ExpectNear(CommonTools::CamWorldPosition({screen.x, screen.y, 99}, 10), world);

  // Another camera without the tag changes nothing.
  auto* other = eng::GameObject::Create("Other")->AddComponent<eng::Camera>();
  // Seen from here the point would fall elsewhere on the screen, so using the wrong camera would
  // show.
  other->transform().SetPosition({50, 0, 0});
  ExpectNear(CommonTools::GetScreenPosition(world), screen);
}

TEST_F(CommonToolsCamera, PointerRayHitsEverythingOnItsWay) {
  eng::GameObject* near = Box("Near", {0, 0, 10});
  eng::GameObject* far = Box("Far", {0, 0, 20});
  eng::GameObject* aside = Box("Aside", {8, 0, 10});
  PointAt(glm::vec2(camera->WorldToScreenPoint({0, 0, 10})));
  // Near and Far stand one behind the other, so the ray must go on past its first hit.
  EXPECT_EQ(CommonTools::MainCamRayHit().size(), 2u);
  EXPECT_TRUE(CommonTools::MainCamHitTar(near));
  EXPECT_TRUE(CommonTools::MainCamHitTar(far));
  EXPECT_FALSE(CommonTools::MainCamHitTar(aside));

  PointAt(glm::vec2(camera->WorldToScreenPoint({8, 0, 10})));
  EXPECT_TRUE(CommonTools::MainCamHitTar(aside));
  EXPECT_FALSE(CommonTools::MainCamHitTar(near));
}

TEST_F(CommonToolsCamera, WithoutAMainCameraTheyReportAndReturnNothing) {
  // The camera still exists but can no longer be found by its tag.
  camera->gameObject().set_tag("Untagged");
  Box("Near", {0, 0, 10});
  EXPECT_EQ(CommonTools::GetScreenPosition({1, 2, 3}), glm::vec3(0.0f));
  EXPECT_TRUE(CommonTools::MainCamRayHit().empty());
  // One line for each of the two calls, and nothing else logged since the fixture was built.
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].level, eng::LogLevel::Error);
}

}  // namespace

namespace {

TEST_F(CommonToolsScene, ClearingAfterAChildWasDestroyedInTheSameFrame) {
  // c1 is due for destruction twice in this frame, by this call and by the clearing below; the
  // frame must still end with the container empty.
  eng::Object::Destroy(&container->transform().GetChild(1)->gameObject());
  CommonTools::StableClearContainerGo(container->transform());
  Step();
  EXPECT_EQ(CountObjectsNamed("c1"), 0);
  EXPECT_EQ(CountObjectsNamed("c0"), 0);
  EXPECT_EQ(container->transform().childCount(), 0);
}

}  // namespace
