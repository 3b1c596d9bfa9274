#include "render/renderer.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "render/draw_data_renderer.h"
#include "render/item_batches.h"
#include "render/mesh_cache.h"
#include "render/shader_program.h"
#include "render/shaders.h"

namespace app::render {
namespace {

// The palette, as shown on the screen: a sunny paved yard under a clear sky.
constexpr glm::vec3 kSky{0.60f, 0.81f, 0.96f};
constexpr glm::vec3 kTileA{0.95f, 0.84f, 0.63f};
constexpr glm::vec3 kTileB{0.93f, 0.81f, 0.60f};
constexpr glm::vec3 kGrout{0.81f, 0.68f, 0.51f};
constexpr float kTileSize = 1.5f;
constexpr float kGroundExtent = 400.0f;
// Light: the sun over the viewer's left shoulder (the cameras look along +Z).
const glm::vec3 kLightDirection = glm::normalize(glm::vec3(-0.45f, 0.85f, -0.35f));
constexpr glm::vec3 kSun{0.60f, 0.56f, 0.50f};
constexpr glm::vec3 kSkyAmbient{0.52f, 0.56f, 0.64f};
constexpr glm::vec3 kGroundAmbient{0.36f, 0.31f, 0.28f};
constexpr glm::vec2 kFogRange{45.0f, 120.0f};
// Shadows lie a hair above the ground, and above the zone marks (0.01).
constexpr float kShadowHeight = 0.02f;
constexpr float kShadowAlpha = 0.38f;

// As the shaders decode: a gamma of 2, close to sRGB and far cheaper per pixel than pow.
glm::vec3 Linear(glm::vec3 c) { return c * c; }

}  // namespace

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

void Renderer::PrepareFonts(const std::string& fontPath) {
  overlay_.LoadFonts(fontPath);
  fontsPrepared_ = true;
}

bool Renderer::Init(std::string* error, const std::string& fontPath) {
  meshes_ = std::make_unique<MeshCache>();
  batches_ = std::make_unique<ItemBatches>();
  overlayRenderer_ = std::make_unique<DrawDataRenderer>();
  meshProgram_ = std::make_unique<ShaderProgram>();
  groundProgram_ = std::make_unique<ShaderProgram>();
  shadowProgram_ = std::make_unique<ShaderProgram>();
  markProgram_ = std::make_unique<ShaderProgram>();
  if (!meshProgram_->Build("mesh", shaders::kMeshVertex, shaders::kMeshFragment, error)) return false;
  if (!groundProgram_->Build("ground", shaders::kGroundVertex, shaders::kGroundFragment, error)) return false;
  if (!shadowProgram_->Build("shadow", shaders::kMeshVertex, shaders::kShadowFragment, error)) return false;
  if (!markProgram_->Build("mark", shaders::kMeshVertex, shaders::kMarkFragment, error)) return false;
  if (!overlayRenderer_->Init(error)) return false;

  if (!fontsPrepared_) PrepareFonts(fontPath);
  const unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  overlay_.FontAtlas(&pixels, &w, &h);
  const GLuint font = overlayRenderer_->UploadFont(pixels, w, h);
  overlay_.SetFontTexture(reinterpret_cast<void*>(static_cast<uintptr_t>(font)));
  return true;
}

SceneView Renderer::ViewFor(const SceneDrawList& scene, int width, int height) {
  const glm::vec2 viewport{static_cast<float>(width), static_cast<float>(height)};
  if (const eng::Camera* camera = eng::Camera::main()) return SceneView::FromCamera(*camera, viewport);
  return SceneView::LookingDownOn(scene.player.value_or(glm::vec3(0.0f)), viewport);
}

void Renderer::SetLighting(const ShaderProgram& p) const {
  p.Set(p.Uniform("uViewProjection"), view_.viewProjection);
  p.Set(p.Uniform("uLightDirection"), kLightDirection);
  p.Set(p.Uniform("uSunColor"), kSun);
  p.Set(p.Uniform("uSkyAmbient"), kSkyAmbient);
  p.Set(p.Uniform("uGroundAmbient"), kGroundAmbient);
  p.Set(p.Uniform("uEye"), view_.eye);
  p.Set(p.Uniform("uFogColor"), Linear(kSky));
  p.Set(p.Uniform("uFogEncoded"), kSky);
  glUniform2f(p.Uniform("uFogRange"), kFogRange.x, kFogRange.y);
}

void Renderer::DrawGround() {
  const ShaderProgram& p = *groundProgram_;
  p.Use();
  SetLighting(p);
  // The ground follows the view; its pattern is fixed to the world, so it never seems to slide.
  const glm::vec3 focus = view_.eye;
  p.Set(p.Uniform("uCentre"), glm::vec3(focus.x, SceneCollector::kGroundHeight, focus.z));
  p.Set(p.Uniform("uExtent"), kGroundExtent);
  p.Set(p.Uniform("uTileA"), kTileA);
  p.Set(p.Uniform("uTileB"), kTileB);
  p.Set(p.Uniform("uGrout"), kGrout);
  p.Set(p.Uniform("uTileSize"), kTileSize);
  GpuMesh& ground = meshes_->Ground();
  glBindVertexArray(ground.vao);
  glDrawElements(GL_TRIANGLES, ground.indexCount, GL_UNSIGNED_SHORT, nullptr);
  glBindVertexArray(0);
}

void Renderer::Prepare(eng::Engine& engine, int width, int height, float deltaTime) {
  width_ = width;
  height_ = height;
  std::optional<glm::vec3> eye;
  if (const eng::Camera* camera = eng::Camera::main()) eye = camera->transform().position();
  collector_.Collect(engine, scene_, eye);
  view_ = ViewFor(scene_, width, height);

  if (shadowBatch_.empty()) shadowBatch_.push_back({MeshKey{eng::MeshShape::Quad, 0}, {}});
  auto& shadows = shadowBatch_.front().instances;
  shadows.clear();
  for (const BlobShadow& s : scene_.shadows) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(s.position.x, s.position.y + kShadowHeight, s.position.z));
    m = glm::scale(m, glm::vec3(2.0f * s.radius, 1.0f, 2.0f * s.radius));
    shadows.push_back({m, glm::vec4(0.0f, 0.0f, 0.0f, kShadowAlpha * s.strength)});
  }

  LabelProjector::Project(scene_.labels, view_, labels_);
  LabelProjector::ProjectPointers(scene_.guideTargets, view_, pointers_);
  const std::vector<eng::Widget>& widgets = engine.overlay().Widgets();
  overlay_.BuildFrame(glm::vec2(static_cast<float>(width), static_cast<float>(height)), deltaTime, labels_, widgets,
                      pointers_);
  stats_.instances = scene_.instanceCount();
  stats_.labels = labels_.size();
  stats_.pointers = pointers_.size();
  stats_.widgets = widgets.size();
}

void Renderer::SetMergeInstancesFrom(size_t instances) {
  // Not the quads: the marks' and the shadows' shaders draw from the quad's own coordinates.
  batches_->SetMergeFrom(instances, ~ItemBatches::Bit(eng::MeshShape::Quad));
}

void Renderer::Submit() {
  batches_->ResetCounters();
  batches_->Upload(*meshes_, {&scene_.opaque, &scene_.transparent, &shadowBatch_, &scene_.silhouette, &scene_.figure},
                   view_.viewProjection);

  glViewport(0, 0, width_, height_);
  glClearColor(kSky.r, kSky.g, kSky.b, 1.0f);
  glClearDepth(1.0);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The engine's cameras mirror the view (world +X is screen right while looking along +Z), which
  // turns counter-clockwise faces clockwise on the screen.
  const bool mirrored = glm::determinant(glm::mat3(view_.view)) < 0.0f;
  glFrontFace(mirrored ? GL_CW : GL_CCW);

  // Meshes before the ground: the ground's pixels behind them then fail the depth test early
  // instead of being shaded and overdrawn (it matters on software rasterisers).
  meshProgram_->Use();
  SetLighting(*meshProgram_);
  batches_->Draw(*meshes_, 0);
  // The player's silhouette where what is drawn so far lies nearer than it, then the player
  // (over the silhouette where nothing hides it).
  if (!scene_.silhouette.empty()) {
    glDepthFunc(GL_GREATER);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    batches_->Draw(*meshes_, 3);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LEQUAL);
  }
  batches_->Draw(*meshes_, 4);
  // Nothing drawn later lies below the ground, so it need not write depth.
  glDepthMask(GL_FALSE);
  DrawGround();

  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const unsigned quads = ItemBatches::Bit(eng::MeshShape::Quad);
  meshProgram_->Use();
  batches_->Draw(*meshes_, 1, ~quads);
  markProgram_->Use();
  SetLighting(*markProgram_);
  batches_->Draw(*meshes_, 1, quads);
  // Shadows last, so they fall on the ground marks too.
  shadowProgram_->Use();
  shadowProgram_->Set(shadowProgram_->Uniform("uViewProjection"), view_.viewProjection);
  batches_->Draw(*meshes_, 2);
  glDepthMask(GL_TRUE);

  overlayRenderer_->Render(overlay_.drawData(), width_, height_);

  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  // Start drawing now; the caller prepares the next frame meanwhile.
  glFlush();

  stats_.drawn = batches_->uploaded();
  stats_.drawCalls = batches_->drawCalls() + 1;
}

}  // namespace app::render
