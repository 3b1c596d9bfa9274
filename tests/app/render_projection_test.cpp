// The renderer projects through the same matrices as the engine's camera, so a world point lands
// on the same pixel in the 3D pass, in the labels and in Camera::WorldToScreenPoint.
#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

#include "engine/app_info.h"
#include "engine/camera.h"
#include "engine/text.h"
#include "render/label_projector.h"
#include "render/renderer.h"
#include "render/scene_view.h"
#include "render_test_util.h"

namespace {

using app::render::LabelProjector;
using app::render::Renderer;
using app::render::SceneDrawList;
using app::render::SceneView;
using app::render::ScreenLabel;

class ProjectionTest : public testing::Test {
 protected:
  // A 200 x 100 screen: the aspect is 2.
  eng::Engine engine{rendertest::Config(200, 100)};

  // A camera at (0, 0, -10) looking along +Z with a 90 degree vertical field of view: a point
  // at depth 10 and height 10 sits on the top edge.
  eng::Camera* MakeCamera() {
    eng::GameObject* go = eng::GameObject::Create("Main Camera");
    go->set_tag("MainCamera");
    go->transform().SetLocalPosition({0, 0, -10});
    auto* camera = go->AddComponent<eng::Camera>();
    camera->fieldOfView = 90.0f;
    return camera;
  }
};

TEST_F(ProjectionTest, AKnownPointLandsOnTheExpectedPixelThroughCameraAndRenderer) {
  eng::Camera* camera = MakeCamera();
  ASSERT_EQ(eng::Camera::main(), camera);
  const SceneView view = Renderer::ViewFor(SceneDrawList{}, 200, 100);

  struct Case {
    glm::vec3 world;
    glm::vec3 pixel;  // x, y from the bottom-left corner, z the depth
  };
  for (const Case& c : {
           Case{{0, 0, 0}, {100, 50, 10}},      // straight ahead: the centre
           Case{{5, 0, 0}, {125, 50, 10}},      // world +X is screen right: 5/10 of a half-width of 2
           Case{{0, 5, 0}, {100, 75, 10}},      // up is up
           Case{{-20, -10, 10}, {50, 25, 20}},  // farther away: half as far off the centre
           Case{{20, 10, 0}, {200, 100, 10}},   // the top-right corner
       }) {
    const glm::vec3 byCamera = camera->WorldToScreenPoint(c.world);
    const glm::vec3 byRenderer = view.WorldToScreen(c.world);
    // What the GPU does with the renderer's matrix: clip space, divide, viewport.
    const glm::vec4 clip = view.viewProjection * glm::vec4(c.world, 1.0f);
    const glm::vec2 byGpu{(clip.x / clip.w * 0.5f + 0.5f) * 200.0f, (clip.y / clip.w * 0.5f + 0.5f) * 100.0f};
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(byCamera[i], c.pixel[i], 1e-3f) << "camera, axis " << i << " of " << c.world.x << "," << c.world.y;
      EXPECT_NEAR(byRenderer[i], c.pixel[i], 1e-3f) << "renderer, axis " << i << " of " << c.world.x;
    }
    EXPECT_NEAR(byGpu.x, c.pixel.x, 1e-3f);
    EXPECT_NEAR(byGpu.y, c.pixel.y, 1e-3f);
  }
}

TEST_F(ProjectionTest, ATurnedCameraAndAResizedScreenStillAgree) {
  eng::Camera* camera = MakeCamera();
  camera->fieldOfView = 40.0f;
  camera->transform().SetLocalPosition({3, 12, -9});
  camera->transform().LookAt({1, 0, 2});
  // The window changed size: the camera's pixel size follows the screen.
  eng::Screen::SetSize(720, 1280);
  const SceneView view = Renderer::ViewFor(SceneDrawList{}, 720, 1280);
  const glm::vec3 target = camera->WorldToScreenPoint({1, 0, 2});
  EXPECT_NEAR(target.x, 360.0f, 1e-2f);
  EXPECT_NEAR(target.y, 640.0f, 1e-2f);
  for (glm::vec3 p : {glm::vec3(1, 0, 2), glm::vec3(-4, 0, 7), glm::vec3(6, 2.5f, -1), glm::vec3(0, 0.05f, -4)}) {
    const glm::vec3 a = camera->WorldToScreenPoint(p);
    const glm::vec3 b = view.WorldToScreen(p);
    EXPECT_NEAR(a.x, b.x, 1e-2f);
    EXPECT_NEAR(a.y, b.y, 1e-2f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
  }
}

TEST_F(ProjectionTest, WithoutACameraTheViewLooksDownOnThePlayer) {
  SceneDrawList scene;
  scene.player = glm::vec3(4, 0, -2);
  const SceneView view = Renderer::ViewFor(scene, 540, 960);
  const glm::vec3 focus = view.WorldToScreen({4, 0, -2});
  EXPECT_NEAR(focus.x, 270.0f, 1e-2f);
  EXPECT_NEAR(focus.y, 480.0f, 1e-2f);
  // Screen right is world +X and screen up is world +Z, as the joystick steers.
  EXPECT_GT(view.WorldToScreen({5, 0, -2}).x, focus.x);
  EXPECT_GT(view.WorldToScreen({4, 0, -1}).y, focus.y);
  EXPECT_GT(view.eye.y, 5.0f) << "looking down from above";
  EXPECT_LT(view.eye.z, -2.0f) << "from behind";
  // No player at all: the origin.
  const glm::vec3 origin = Renderer::ViewFor(SceneDrawList{}, 540, 960).WorldToScreen({0, 0, 0});
  EXPECT_NEAR(origin.x, 270.0f, 1e-2f);
  EXPECT_NEAR(origin.y, 480.0f, 1e-2f);
}

TEST_F(ProjectionTest, LabelsSitOnTheirObjectsFarthestFirstAndNeverBehindTheCamera) {
  MakeCamera();
  eng::Screen::SetSize(200, 100);
  const SceneView view = Renderer::ViewFor(SceneDrawList{}, 200, 100);
  eng::Text near, far, behind;
  near.fontSize = far.fontSize = behind.fontSize = 28.0f;
  std::vector<ScreenLabel> out;
  LabelProjector::Project({{&near, {5, 0, 0}}, {&behind, {0, 0, -11}}, {&far, {-20, -10, 10}}}, view, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].text, &far);
  EXPECT_EQ(out[1].text, &near);
  EXPECT_NEAR(out[1].position.x, 125.0f, 1e-3f);
  EXPECT_NEAR(out[1].position.y, 50.0f, 1e-3f);
  // Sizes are given for a 960-pixel-tall phone screen.
  EXPECT_NEAR(out[1].fontSize, 28.0f * 100.0f / 960.0f, 1e-4f);
}

TEST_F(ProjectionTest, GuideTargetsOutOfViewGetOnePointerPerDirection) {
  MakeCamera();
  // 960 pixels tall: the reference size, so the pointer margin is kPointerMargin pixels.
  const SceneView view = Renderer::ViewFor(SceneDrawList{}, 540, 960);
  std::vector<app::render::EdgePointer> out;
  // In view: no pointer. A row of targets far to the right: one. Behind the camera: one more.
  LabelProjector::ProjectPointers({{0, 0, 0}, {40, 0, 0}, {40, 0.5f, 0}, {41, 0, 0}, {0, 0, -30}}, view, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_NEAR(out[0].position.x, 540.0f - LabelProjector::kPointerMargin, 1e-2f);
  EXPECT_NEAR(out[0].direction.x, 1.0f, 1e-2f);
  EXPECT_LT(out[1].direction.y, -0.99f) << "behind the camera: the way is down the screen";
}

}  // namespace
