// The camera: known points on known pixels, world <-> screen round trips, rays through pixels,
// the matrices the renderer draws with, and the main camera found by its tag.
#include <gtest/gtest.h>

#include <cmath>

#include "core_test_util.h"
#include "engine/app_info.h"
#include "engine/camera.h"
#include "engine/engine.h"

using namespace eng;

namespace {

// Tolerance for screen points, a hundredth of a pixel; ExpectNear applies it to the depth in z as
// well.
constexpr float kPx = 1e-2f;

class CameraTest : public ::testing::Test {
 protected:
  Engine e{coretest::Config("camera")};  // 540 x 960 pixels
  // The default tag is the one Camera::main() looks for; without a rotation the camera looks along
  // +Z.
  Camera* Make(glm::vec3 pos, const char* tag = "MainCamera") {
    auto* go = GameObject::Create("cam");
    go->set_tag(tag);
    go->transform().SetLocalPosition(pos);
    return go->AddComponent<Camera>();
  }
};

void ExpectNear(glm::vec3 got, glm::vec3 want, float tol) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

TEST_F(CameraTest, KnownPointsLandOnKnownPixels) {
  Camera* cam = Make({0, 0, 0});
  ASSERT_EQ(cam->pixelWidth(), 540);
  ASSERT_EQ(cam->pixelHeight(), 960);
  // Half of a 60 degree vertical field of view. At depth 10 the view reaches 10 * 0.577 = 5.77 up
  // and 5.77 * 0.5625 = 3.25 to the side, so a point at x 3.25 lands on the right edge, 540.
  const float tanHalf = std::tan(glm::radians(30.0f));
  const float aspect = 540.0f / 960.0f;
  ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {270, 480, 10}, kPx);
  // Looking along +Z, +X is on the right and +Y at the top.
  ExpectNear(cam->WorldToScreenPoint({tanHalf * aspect * 10, 0, 10}), {540, 480, 10}, kPx);
  // Half the view height below the axis at depth 4 is the bottom edge, y 0: screen y counts
  // upwards.
  ExpectNear(cam->WorldToScreenPoint({0, -tanHalf * 4, 4}), {270, 0, 4}, kPx);
  EXPECT_GT(cam->WorldToScreenPoint({1, 1, 10}).x, 270);
  EXPECT_GT(cam->WorldToScreenPoint({1, 1, 10}).y, 480);

  // A camera above, looking down at the origin: the origin is at the centre, z its distance.
  Camera* top = Make({3, 12, -8});
  top->transform().LookAt({0, 0, 0});
  // The depth is sqrt(3² + 12² + 8²) = sqrt(217), because the origin lies on the view axis.
  ExpectNear(top->WorldToScreenPoint({0, 0, 0}), {270, 480, std::sqrt(217.0f)}, kPx);
  ExpectNear(top->WorldToViewportPoint({0, 0, 0}), {0.5f, 0.5f, std::sqrt(217.0f)}, 1e-4f);
}

TEST_F(CameraTest, ViewMatrixLooksDownMinusZAndProjectionMatchesScreenPoints) {
  Camera* cam = Make({0, 0, 0});
  glm::vec4 v = cam->worldToCameraMatrix() * glm::vec4(1, 2, 3, 1);
  // With the camera unmoved and unturned, only z changes sign: view space looks down -Z although
  // the world's forward is +Z.
  ExpectNear(glm::vec3(v), {1, 2, -3}, 1e-5f);
  // What the renderer computes from the two matrices lands on the same pixel.
  cam->transform().SetLocalPosition({2, 5, -3});
  cam->transform().SetLocalEulerAngles({20, 35, 0});
  glm::vec3 w{4, 1, 9};
  glm::vec4 clip = cam->projectionMatrix() * cam->worldToCameraMatrix() * glm::vec4(w, 1);
  // Dividing by w gives -1 to 1, halving and shifting gives 0 to 1, and the screen size turns that
  // into pixels. No y flip is needed, as both count upwards.
  glm::vec2 px((clip.x / clip.w * 0.5f + 0.5f) * 540, (clip.y / clip.w * 0.5f + 0.5f) * 960);
  glm::vec3 s = cam->WorldToScreenPoint(w);
  EXPECT_NEAR(s.x, px.x, kPx);
  EXPECT_NEAR(s.y, px.y, kPx);
  // Screen z is the distance along the view direction, not the straight line to the point.
  EXPECT_NEAR(s.z, glm::dot(w - glm::vec3(2, 5, -3), cam->transform().forward()), 1e-4f);
}

TEST_F(CameraTest, WorldScreenWorldRoundTrip) {
  for (bool ortho : {false, true}) {
    Camera* cam = Make({-4, 9, -12});
    cam->orthographic = ortho;
    cam->transform().SetLocalEulerAngles({40, 15, 5});
    const glm::vec3 screens[] = {{0, 0, 0.3f}, {540, 960, 50}, {100, 700, 7.5f}, {270, 480, 1000}};
    for (const glm::vec3& sp : screens) ExpectNear(cam->WorldToScreenPoint(cam->ScreenToWorldPoint(sp)), sp, 0.05f);
    const glm::vec3 worlds[] = {{0, 0, 0}, {3, 1, 2}, {-10, 0, 30}};
    for (const glm::vec3& wp : worlds) ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(wp)), wp, 1e-3f);
    // Destruction is completed by the step, so the next projection starts without this camera.
    Object::Destroy(&cam->gameObject());
    e.Step(0.01f);
  }
}

TEST_F(CameraTest, RaysThroughPixels) {
  Camera* cam = Make({1, 6, -5});
  cam->transform().LookAt({1, 0, 5});
  Ray centre = cam->ScreenPointToRay({270, 480});
  ExpectNear(glm::normalize(centre.direction), cam->transform().forward(), 1e-5f);
  // The ray starts 0.3 units ahead of the camera along its view direction, not at the camera
  // itself.
  EXPECT_NEAR(glm::dot(centre.origin - glm::vec3(1, 6, -5), cam->transform().forward()), 0.3f, 1e-4f);
  // Any pixel's ray passes through that pixel's world point at every depth.
  glm::vec2 px{37, 811};
  Ray r = cam->ScreenPointToRay(px);
  glm::vec3 far = cam->ScreenToWorldPoint({px.x, px.y, 40});
  glm::vec3 d = glm::normalize(r.direction);
  glm::vec3 off = far - r.origin;
  // Taking away the part of the offset that runs along the ray leaves the point's distance from
  // the ray, which must be zero.
  EXPECT_NEAR(glm::length(off - d * glm::dot(off, d)), 0.0f, 1e-3f);

  cam->orthographic = true;
  Ray o = cam->ScreenPointToRay(px);
  // Orthographic rays are parallel, so even this off-centre pixel looks straight along forward.
  ExpectNear(glm::normalize(o.direction), cam->transform().forward(), 1e-5f);
}

TEST_F(CameraTest, OrthographicCornersAndScreenResize) {
  Camera* cam = Make({0, 0, 0});
  cam->orthographic = true;
  cam->orthographicSize = 5;
  // The orthographic size is half the view height: 5 up is the top edge and 5 * 0.5625 = 2.81
  // across is the right edge, whatever the depth.
  ExpectNear(cam->WorldToScreenPoint({5 * 540.0f / 960.0f, 5, 10}), {540, 960, 10}, kPx);
  // The existing camera follows the new size without a step; its half width becomes 5 * 1.78 =
  // 8.89.
  Screen::SetSize(1280, 720);
  EXPECT_FLOAT_EQ(cam->aspect(), 1280.0f / 720.0f);
  ExpectNear(cam->WorldToScreenPoint({-5 * 1280.0f / 720.0f, -5, 3}), {0, 0, 3}, kPx);
}

TEST_F(CameraTest, MainIsTheFirstActiveEnabledTaggedCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Make({0, 0, 0}, "Untagged");
  Camera* b = Make({0, 0, 0});
  Camera* c = Make({0, 0, 0});
  EXPECT_EQ(Camera::main(), b);
  b->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), c);
  b->gameObject().SetActive(true);
  // Reactivating b puts it back ahead of c, so being switched off does not cost a camera its
  // place.
  EXPECT_EQ(Camera::main(), b);
  b->set_enabled(false);
  EXPECT_EQ(Camera::main(), c);
  b->set_enabled(true);
  b->gameObject().set_tag("Untagged");
  EXPECT_EQ(Camera::main(), c);
  Object::Destroy(&c->gameObject());
  EXPECT_EQ(Camera::main(), nullptr);  // pending destruction already counts as gone
  e.Step(0.01f);
  EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
