// What the renderer would draw of a scene, read without a GL context.
#include "render/scene_collector.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "engine/animator.h"
#include "engine/image.h"
#include "engine/rect_transform.h"
#include "engine/text.h"
#include "render_test_util.h"

namespace {

using app::render::MeshBatch;
using app::render::MeshKey;
using app::render::SceneCollector;
using app::render::SceneDrawList;
using eng::MeshShape;
using rendertest::Child;
using rendertest::Visual;

// Alpha is 1 here and in kCyan, so these visuals belong in the opaque list; the see-through mark
// further down uses 0.7.
constexpr glm::vec4 kGreen{0.3f, 0.75f, 0.35f, 1.0f};
constexpr glm::vec4 kCyan{0.45f, 0.85f, 0.95f, 1.0f};

// Each test gets a fresh engine, collector and draw list. The engine is declared first, so it is
// built before the other two and destroyed after them.
class SceneCollectorTest : public testing::Test {
 protected:
  eng::Engine engine{rendertest::Config()};
  SceneCollector collector;
  SceneDrawList scene;

  // Refills the same scene on repeated calls, as successive frames would. Look batches and
  // instances up again after a call instead of keeping references from the previous one.
  void Collect() { collector.Collect(engine, scene); }

  // Sums over all batches of the shape, because one shape can be split by the key's variant, as
  // capsules and rings are.
  static size_t Count(const std::vector<MeshBatch>& list, MeshShape shape) {
    size_t n = 0;
    for (const MeshBatch& b : list)
      if (b.key.shape == shape) n += b.instances.size();
    return n;
  }
  // Counts the batches that would draw something. This can be less than list.size(), since a batch
  // without instances is skipped.
  static size_t NonEmpty(const std::vector<MeshBatch>& list) {
    return static_cast<size_t>(std::count_if(list.begin(), list.end(), [](const MeshBatch& b) { return !b.instances.empty(); }));
  }
  // The w of 1 makes the matrix's translation count. Model matrices are affine, so the result
  // needs no divide by w.
  static glm::vec3 Apply(const glm::mat4& m, glm::vec3 p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }
};

void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(SceneCollectorTest, ItemsOfOneShapeShareABatchWhateverTheirColour) {
  // Piles of items like a generator makes: a root per item with its visual on a child.
  eng::GameObject* pile = eng::GameObject::Create("pile");
  // The integer division i / 6 puts six items on a layer with three x positions, so items 0 and 3
  // coincide. That does not matter here, where counts, batches and colours are checked.
  for (int i = 0; i < 300; ++i) {
    eng::GameObject* item = Child(*pile, "item", glm::vec3(0.9f * static_cast<float>(i % 3), 0.18f * static_cast<float>(i / 6), 0));
    Visual(*Child(*item, "Money"), MeshShape::Box, {0.8f, 0.15f, 0.35f}, kGreen);
    eng::GameObject* diamond = Child(*item, "Diamond");
    Visual(*diamond, MeshShape::Sphere, glm::vec3(0.3f), kCyan);
    diamond->SetActive(i % 10 == 0);  // one in ten shows its diamond too
  }
  // Created last on purpose: the check on instances.back() expects it at the end of the box batch.
  // Its size and colour differ from the others, yet it must join their batch.
  Visual(*Child(*pile, "odd one"), MeshShape::Box, glm::vec3(1.0f), glm::vec4(1, 0, 0, 1));
  Collect();

  // 300 money boxes and the odd one make 301; the active diamonds are i = 0, 10, ... 290, which
  // makes 30.
  EXPECT_EQ(Count(scene.opaque, MeshShape::Box), 301u);
  EXPECT_EQ(Count(scene.opaque, MeshShape::Sphere), 30u);
  EXPECT_EQ(NonEmpty(scene.opaque), 2u) << "one batch per mesh, colour per instance";
  EXPECT_EQ(scene.instanceCount(), 331u);
  const MeshBatch& boxes = *std::find_if(scene.opaque.begin(), scene.opaque.end(),
                                         [](const MeshBatch& b) { return b.key.shape == MeshShape::Box; });
  EXPECT_EQ(boxes.instances.front().color, kGreen);
  EXPECT_EQ(boxes.instances.back().color, glm::vec4(1, 0, 0, 1));

  // The next frame reuses the batches instead of adding more.
  Collect();
  // Uses size() rather than NonEmpty so that leftover empty batches would show up as well. The
  // unchanged 331 below proves that the second pass replaced the instances instead of appending to
  // them.
  EXPECT_EQ(scene.opaque.size(), 2u);
  EXPECT_EQ(scene.instanceCount(), 331u);
}

// Four boxes are made and one may survive. The others are hidden by an inactive parent, a disabled
// component and a destroyed object.
TEST_F(SceneCollectorTest, SkipsWhatIsHiddenAndSplitsSeeThroughMarks) {
  eng::GameObject* root = eng::GameObject::Create("root");
  Visual(*Child(*root, "shown"), MeshShape::Box, glm::vec3(1.0f), kGreen);
  eng::GameObject* off = Child(*root, "off");
  Visual(*Child(*off, "under off"), MeshShape::Box, glm::vec3(1.0f), kGreen);
  // Switches off the parent after the child was built. The child itself is never deactivated, so
  // the collector has to respect the state of its ancestors.
  off->SetActive(false);
  Visual(*Child(*root, "disabled"), MeshShape::Box, glm::vec3(1.0f), kGreen)->set_enabled(false);
  eng::GameObject* gone = Child(*root, "destroyed");
  Visual(*gone, MeshShape::Box, glm::vec3(1.0f), kGreen);
  // No engine update runs between this call and Collect, so a destroyed object must be left out at
  // once, within the same frame.
  eng::Object::Destroy(gone);
  Visual(*Child(*root, "mark"), MeshShape::Quad, {2.5f, 0.0f, 2.5f}, {0.95f, 0.8f, 0.25f, 0.7f});
  Collect();

  EXPECT_EQ(Count(scene.opaque, MeshShape::Box), 1u);
  EXPECT_EQ(Count(scene.transparent, MeshShape::Quad), 1u);
  EXPECT_EQ(Count(scene.opaque, MeshShape::Quad), 0u);
}

// The three sizes differ, so mixed-up axes or scaling applied after the turn would move at least
// one of the face centres checked below.
TEST_F(SceneCollectorTest, ModelMatrixPlacesTheUnitMeshOnTheVisual) {
  eng::GameObject* go = eng::GameObject::Create("block");
  go->transform().SetLocalPosition({1.0f, 0.0f, 2.0f});
  go->transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  Visual(*go, MeshShape::Box, {2.0f, 1.0f, 4.0f}, kGreen, {0.0f, 0.5f, 0.0f});
  Collect();
  ASSERT_EQ(scene.instanceCount(), 1u);
  const glm::mat4& m = scene.opaque.front().instances.front().model;
  // The unit cube's centre lands on the offset; its +X face (local x = 0.5) on the object's
  // local x = 1, which the quarter turn about +Y carries to world -Z.
  ExpectNear(Apply(m, {0, 0, 0}), {1.0f, 0.5f, 2.0f});
  ExpectNear(Apply(m, {0.5f, 0, 0}), {1.0f, 0.5f, 1.0f});
  ExpectNear(Apply(m, {0, 0.5f, 0}), {1.0f, 1.0f, 2.0f});
  // Half of the depth 4 is 2, and the quarter turn carries local +Z to world +X: 1 + 2 = 3.
  ExpectNear(Apply(m, {0, 0, 0.5f}), {3.0f, 0.5f, 2.0f});
}

TEST_F(SceneCollectorTest, ShapesScaleFromTheirUnitMeshes) {
  struct Case {
    MeshShape shape;
    glm::vec3 size;
    // For capsules the expected values equal height over width in twentieths: 1.8 / 0.8 = 2.25
    // gives 45 and 0.6 / 0.2 = 3 gives 60. The ratio stops at 1, so a 1.0 by 0.5 capsule gets 20.
    // The other shapes here use 0.
    int variant;
    // Sizes of zero must not reach the scale. Flat shapes get a y of 1, and a round shape with no
    // z takes its x, as the cylinder does with 1.0.
    glm::vec3 scale;
  };
  for (const Case& c : {
           Case{MeshShape::Box, {0.8f, 0.15f, 0.35f}, 0, {0.8f, 0.15f, 0.35f}},
           Case{MeshShape::Quad, {2.5f, 0.0f, 2.0f}, 0, {2.5f, 1.0f, 2.0f}},
           Case{MeshShape::Sphere, {0.3f, 0.0f, 0.0f}, 0, glm::vec3(0.3f)},  // x alone is the diameter
           Case{MeshShape::Cylinder, {1.0f, 3.0f, 0.0f}, 0, {1.0f, 3.0f, 1.0f}},
           Case{MeshShape::Ring, {2.0f, 0.0f, 0.0f}, 0, {2.0f, 1.0f, 2.0f}},
           // Capsules keep round caps: the mesh has the right proportions, the scale is uniform.
           Case{MeshShape::Capsule, {0.8f, 1.8f, 0.8f}, 45, glm::vec3(0.8f)},
           Case{MeshShape::Capsule, {0.2f, 0.6f, 0.2f}, 60, glm::vec3(0.2f)},
           // Shorter than it is wide: a sphere.
           Case{MeshShape::Capsule, {1.0f, 0.5f, 1.0f}, 20, {1.0f, 0.5f, 1.0f}},
       }) {
    // A bare component without a game object is enough, because KeyFor and MeshScale are static
    // and are given nothing but the visual.
    eng::MeshVisual v;
    v.shape = c.shape;
    v.size = c.size;
    EXPECT_EQ(SceneCollector::KeyFor(v).variant, c.variant) << static_cast<int>(c.shape);
    ExpectNear(SceneCollector::MeshScale(v), c.scale);
  }
}

TEST_F(SceneCollectorTest, ACharacterIsABodyAndAHeadLeaningIntoItsWalk) {
  eng::GameObject* player = eng::GameObject::Create("Player");
  player->set_tag("Player");
  player->transform().SetLocalPosition({2.0f, 0.0f, 3.0f});
  auto* animator = player->AddComponent<eng::Animator>();
  Visual(*player, MeshShape::Capsule, {0.8f, 1.8f, 0.8f}, {0.25f, 0.45f, 0.9f, 1.0f}, {0, 0.9f, 0})->castShadow = true;
  // A carried item on the back anchor.
  eng::GameObject* anchor = Child(*player, "carryMoney", {0, 1.0f, -0.45f});
  Visual(*Child(*anchor, "item"), MeshShape::Box, {0.8f, 0.15f, 0.35f}, kGreen);

  // The player's figure is a list of its own, drawn after the rest (with its silhouette before it).
  auto headCentre = [&] {
    const MeshBatch& spheres = *std::find_if(scene.figure.begin(), scene.figure.end(),
                                             [](const MeshBatch& b) { return b.key.shape == MeshShape::Sphere; });
    return Apply(spheres.instances.front().model, glm::vec3(0.0f));
  };
  auto itemCentre = [&] {
    const MeshBatch& boxes = *std::find_if(scene.opaque.begin(), scene.opaque.end(),
                                           [](const MeshBatch& b) { return b.key.shape == MeshShape::Box; });
    return Apply(boxes.instances.front().model, glm::vec3(0.0f));
  };

  Collect();
  ASSERT_TRUE(scene.player.has_value());
  ExpectNear(*scene.player, {2.0f, 0.0f, 3.0f});
  EXPECT_EQ(Count(scene.figure, MeshShape::Capsule), 1u);  // the body
  EXPECT_EQ(Count(scene.figure, MeshShape::Sphere), 3u);   // head and two eyes
  EXPECT_EQ(Count(scene.opaque, MeshShape::Capsule), 0u);
  // The silhouette: body and head, see-through.
  EXPECT_EQ(Count(scene.silhouette, MeshShape::Capsule), 1u);
  EXPECT_EQ(Count(scene.silhouette, MeshShape::Sphere), 1u);
  EXPECT_LT(scene.silhouette.front().instances.front().color.a, 1.0f);
  const glm::vec3 upright = headCentre();
  EXPECT_NEAR(upright.x, 2.0f, 1e-4f);
  EXPECT_NEAR(upright.z, 3.0f, 1e-4f);
  EXPECT_GT(upright.y, 1.3f);
  EXPECT_LT(upright.y, 1.8f);
  const glm::vec3 itemUpright = itemCentre();

  // Full walk blend: the head and the carried stack tip forward (+Z, the way it faces) by the
  // lean angle about the feet.
  animator->SetFloat("InputMagnitude", 1.0f);
  Collect();
  const glm::vec3 leaning = headCentre();
  const float angle = glm::radians(SceneCollector::kLeanDegrees);
  EXPECT_NEAR(leaning.z - 3.0f, upright.y * std::sin(angle), 1e-3f);
  EXPECT_NEAR(leaning.y, upright.y * std::cos(angle), 1e-3f);
  EXPECT_GT(itemCentre().z, itemUpright.z);

  // The blend's one-frame overshoot is not a deeper lean.
  animator->SetFloat("InputMagnitude", 1.02f);
  Collect();
  ExpectNear(headCentre(), leaning);

  // The shadow stays under the feet, on the ground, whatever the lean.
  ASSERT_EQ(scene.shadows.size(), 1u);
  ExpectNear(scene.shadows[0].position, {2.0f, SceneCollector::kGroundHeight, 3.0f});
  EXPECT_GT(scene.shadows[0].radius, 0.4f);
  EXPECT_FLOAT_EQ(scene.shadows[0].strength, 1.0f);
}

TEST_F(SceneCollectorTest, ACharacterWithItsOwnHeadIsDrawnAsBuilt) {
  eng::GameObject* npc = eng::GameObject::Create("Staff");
  npc->AddComponent<eng::Animator>();
  Visual(*npc, MeshShape::Capsule, {0.8f, 1.8f, 0.8f}, kCyan);
  Visual(*Child(*npc, "Head", {0, 2.0f, 0}), MeshShape::Sphere, glm::vec3(0.6f), kCyan);
  Collect();
  EXPECT_EQ(Count(scene.opaque, MeshShape::Capsule), 1u);
  // The sphere built above is the sole one: the head and two eyes that the player got are not
  // added here.
  EXPECT_EQ(Count(scene.opaque, MeshShape::Sphere), 1u);
  EXPECT_TRUE(scene.shadows.empty()) << "only visuals marked castShadow get one";
}

TEST_F(SceneCollectorTest, AWorldImageOnARingShowsItsFill) {
  // The upgrade zone's progress ring: a ring visual with a radial image beside it.
  eng::GameObject* circle = eng::GameObject::Create("Circle");
  Visual(*circle, MeshShape::Ring, {2.0f, 0.0f, 2.0f}, kGreen);
  auto* image = circle->AddComponent<eng::Image>();
  image->fillMethod = eng::FillMethod::Radial;
  // Returns the variant of the ring that would be drawn now. Empty batches are passed over because
  // the reused scene may still hold those of earlier fills.
  auto ringVariant = [&]() -> int {
    Collect();
    for (const MeshBatch& b : scene.opaque)
      if (b.key.shape == MeshShape::Ring && !b.instances.empty()) return b.key.variant;
    return -1;  // not drawn
  };
  struct Case {
    float fill;
    int variant;
  };
  // The values fit 64 steps around the circle: 0.25 gives 16. A tiny fill such as 0.001 still
  // shows one step, and 0.999 comes out as the whole ring, variant 0. Fills of zero or less draw
  // nothing, and those above 1 count as full.
  for (const Case& c : {Case{0.0f, -1}, Case{-0.5f, -1}, Case{0.25f, 16}, Case{0.001f, 1}, Case{0.999f, 0},
                        Case{1.0f, 0}, Case{3.0f, 0}}) {
    image->fillAmount = c.fill;
    EXPECT_EQ(ringVariant(), c.variant) << c.fill;
  }
  // A disabled image, or none, leaves the ring whole.
  image->fillAmount = 0.0f;
  // The fill is 0 at this point, which would hide the ring if the image still counted, so getting
  // variant 0 proves that it is ignored.
  image->set_enabled(false);
  EXPECT_EQ(ringVariant(), 0);
}

TEST_F(SceneCollectorTest, TextsOnWorldObjectsAreLabelsAndOverlayTextsAreNot) {
  eng::GameObject* zone = eng::GameObject::Create("BuyArea");
  zone->transform().SetLocalPosition({0, 0, -4});
  auto* price = Child(*zone, "Label", {0, 0.05f, 0})->AddComponent<eng::Text>();
  price->text = "$0/2500";
  Child(*zone, "Empty label")->AddComponent<eng::Text>();  // nothing to draw yet

  eng::GameObject* canvas = eng::GameObject::Create("Canvas");
  // The object gets a RectTransform but no Canvas component, so the RectTransform is what has to
  // mark the tree as overlay.
  canvas->AddComponent<eng::RectTransform>();
  eng::GameObject* hud = Child(*canvas, "MoneyText");
  hud->AddComponent<eng::RectTransform>();
  hud->AddComponent<eng::Text>()->text = "000/5.0k";
  // A child without its own RectTransform still sits in the overlay tree.
  Child(*hud, "Shadow")->AddComponent<eng::Text>()->text = "000/5.0k";
  Collect();

  ASSERT_EQ(scene.labels.size(), 1u);
  // Compares addresses: a label refers to the Text component itself, so it is usable only while
  // that component lives.
  EXPECT_EQ(scene.labels[0].text, price);
  ExpectNear(scene.labels[0].position, {0, 0.05f, -4});
}

TEST_F(SceneCollectorTest, GuideTargetsAreListedOnTheGroundUnderTheirArrows) {
  eng::GameObject* arrow = eng::GameObject::Create("TableArrow");
  arrow->set_tag("GuideTarget");
  // The height of 5 must be dropped while x and z are kept, giving (3, 0, -2).
  arrow->transform().SetLocalPosition({3, 5, -2});
  eng::GameObject* hidden = eng::GameObject::Create("TableArrow");
  hidden->set_tag("GuideTarget");
  hidden->SetActive(false);
  eng::GameObject::Create("Untagged")->transform().SetLocalPosition({1, 5, 1});
  Collect();
  ASSERT_EQ(scene.guideTargets.size(), 1u);
  ExpectNear(scene.guideTargets[0], {3, 0, -2});
}

}  // namespace

namespace {

TEST_F(SceneCollectorTest, EveryOtherItemOfAStackIsAShadeDarker) {
  // Four items stacked 0.15 apart (their visuals on children), and one shape that does not shade.
  eng::GameObject* stack = eng::GameObject::Create("stack");
  for (int i = 0; i < 4; ++i) {
    eng::GameObject* item = Child(*stack, "item", glm::vec3(0, 0.15f * static_cast<float>(i), 0));
    // The step equals the spacing, so the items sit at levels 0, 1, 2 and 3, and the odd levels
    // are darkened.
    Visual(*Child(*item, "Money"), MeshShape::Box, {0.8f, 0.12f, 0.35f}, kGreen)->shadeStep = 0.15f;
  }
  // Sits at the same height as the second item, which is shaded, but leaves shadeStep at its
  // default.
  Visual(*Child(*Child(*stack, "plain", glm::vec3(0, 0.15f, 0)), "Money"), MeshShape::Sphere, glm::vec3(0.3f), kGreen);
  Collect();
  // Filled in instance order, so the indices below rely on the boxes being collected from the
  // bottom up, as they were created.
  std::vector<float> greens;
  for (const MeshBatch& b : scene.opaque)
    for (const auto& inst : b.instances)
      if (b.key.shape == MeshShape::Box) greens.push_back(inst.color.g);
      else EXPECT_FLOAT_EQ(inst.color.g, kGreen.g) << "no shade step, no shade";
  ASSERT_EQ(greens.size(), 4u);
  EXPECT_FLOAT_EQ(greens[0], kGreen.g);
  EXPECT_FLOAT_EQ(greens[1], kGreen.g * SceneCollector::kStackShade);
  EXPECT_FLOAT_EQ(greens[2], kGreen.g);
  EXPECT_FLOAT_EQ(greens[3], kGreen.g * SceneCollector::kStackShade);
}

TEST_F(SceneCollectorTest, AWalkingHelpersStackLeansTheSameLittleWayWhicheverWayItFaces) {
  eng::GameObject* npc = eng::GameObject::Create("Staff");
  npc->transform().SetLocalPosition({-3.0f, 0.0f, 5.0f});
  npc->AddComponent<eng::Animator>()->SetFloat("InputMagnitude", 1.0f);
  Visual(*npc, MeshShape::Capsule, {0.8f, 1.8f, 0.8f}, kCyan, {0, 0.9f, 0});
  eng::GameObject* anchor = Child(*npc, "carryMoney", {0, 1.0f, -0.45f});
  constexpr int kItems = 25;
  for (int i = 0; i < kItems; ++i)
    Visual(*Child(*Child(*anchor, "item", {0, 0.15f * static_cast<float>(i), 0}), "Money"), MeshShape::Box,
           {0.8f, 0.12f, 0.35f}, kGreen);
  // The stack's axis as drawn: from its bottom item's centre to its top one's, and the top
  // item's own up.
  struct Drawn {
    float axisDegrees, upDegrees;
  };
  auto drawn = [&] {
    Collect();
    const MeshBatch& boxes = *std::find_if(scene.opaque.begin(), scene.opaque.end(),
                                           [](const MeshBatch& b) { return b.key.shape == MeshShape::Box; });
    EXPECT_EQ(boxes.instances.size(), static_cast<size_t>(kItems));
    const glm::mat4& bottom = boxes.instances.front().model;
    const glm::mat4& top = boxes.instances.back().model;
    const glm::vec3 axis = glm::normalize(Apply(top, glm::vec3(0.0f)) - Apply(bottom, glm::vec3(0.0f)));
    const glm::vec3 up = glm::normalize(glm::vec3(top * glm::vec4(0, 1, 0, 0)));
    return Drawn{glm::degrees(std::acos(axis.y)), glm::degrees(std::acos(up.y))};
  };
  const Drawn ahead = drawn();
  // Leaning into the walk and trailing a little, never more.
  EXPECT_GT(ahead.axisDegrees, 1.0f);
  EXPECT_LT(ahead.axisDegrees, SceneCollector::kLeanDegrees + 5.0f);
  EXPECT_LT(ahead.upDegrees, SceneCollector::kLeanDegrees + 5.0f);
  for (const float yaw : {45.0f, 90.0f, 135.0f, 180.0f, 225.0f, 270.0f, 315.0f}) {
    npc->transform().SetLocalRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
    const Drawn turned = drawn();
    EXPECT_NEAR(turned.axisDegrees, ahead.axisDegrees, 0.5f) << "facing " << yaw;
    EXPECT_NEAR(turned.upDegrees, ahead.upDegrees, 0.5f) << "facing " << yaw;
  }
}

TEST_F(SceneCollectorTest, OnlyABuildingBetweenTheCameraAndThePlayerIsSeeThrough) {
  eng::GameObject* player = eng::GameObject::Create("Player");
  player->set_tag("Player");
  Visual(*player, MeshShape::Capsule, {0.8f, 1.8f, 0.8f}, {0.25f, 0.45f, 0.9f, 1.0f}, {0, 0.9f, 0});
  // Two houses of a body and a roof, one on the line from the camera down to the player, one
  // beside it; and a solid thing that is not a building on that line too.
  constexpr glm::vec4 kWall{0.9f, 0.6f, 0.4f, 1.0f}, kRoof{0.7f, 0.2f, 0.2f, 1.0f}, kCrate{0.5f, 0.4f, 0.3f, 1.0f};
  auto house = [&](const char* name, glm::vec3 at) {
    eng::GameObject* go = eng::GameObject::Create(name);
    go->set_tag("Building");
    go->transform().SetLocalPosition(at);
    Visual(*go, MeshShape::Box, {4.0f, 3.0f, 3.0f}, kWall, {0, 1.5f, 0});
    Visual(*go, MeshShape::Cylinder, {4.4f, 1.5f, 3.4f}, kRoof, {0, 3.75f, 0});
    return go;
  };
  house("in front", {0.0f, 0.0f, -5.0f});
  house("beside", {9.0f, 0.0f, -5.0f});
  Visual(*Child(*eng::GameObject::Create("yard"), "crate", {0.0f, 0.0f, -8.0f}), MeshShape::Box, glm::vec3(2.0f), kCrate,
         {0, 1.0f, 0});
  const glm::vec3 eye{0.0f, 12.0f, -16.0f};

  // The colours drawn of each part, see-through or not.
  auto alphas = [&](glm::vec4 color) {
    std::vector<float> out;
    for (const auto* list : {&scene.opaque, &scene.transparent})
      for (const MeshBatch& b : *list)
        for (const auto& inst : b.instances)
          if (glm::vec3(inst.color) == glm::vec3(color)) out.push_back(inst.color.a);
    std::sort(out.begin(), out.end());
    return out;
  };
  collector.Collect(engine, scene, eye);
  const float faded = SceneCollector::kSeeThroughAlpha;
  EXPECT_EQ(alphas(kWall), (std::vector<float>{faded, 1.0f}));
  EXPECT_EQ(alphas(kRoof), (std::vector<float>{faded, 1.0f}));
  EXPECT_EQ(alphas(kCrate), std::vector<float>{1.0f}) << "only buildings turn see-through";

  // The player walks out from behind it: every house is solid again.
  player->transform().SetLocalPosition({-8.0f, 0.0f, 0.0f});
  collector.Collect(engine, scene, eye);
  EXPECT_EQ(alphas(kWall), (std::vector<float>{1.0f, 1.0f}));
  // Without a camera position nothing fades.
  player->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
  Collect();
  EXPECT_EQ(alphas(kWall), (std::vector<float>{1.0f, 1.0f}));
}

}  // namespace
