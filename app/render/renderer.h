#pragma once
// Draws one frame of the engine's scene into the current GL framebuffer: the sky, the paved
// ground, every visible mesh (instanced by shape), see-through ground marks, blob shadows, then
// the world labels and the screen overlay. The renderer only reads the scene; it never changes
// an object. Needs a current OpenGL 3.3 core (or ES 3.0 with base vertices) context.
//
// A frame is prepared (the scene read, labels placed, the overlay's triangles built: CPU work
// only) and then submitted (uploads and draws, flushed). The window prepares the next frame
// while the GPU, or a software rasteriser's threads, still draw the one submitted.
#include <memory>
#include <string>
#include <vector>

#include "render/label_projector.h"
#include "render/overlay_drawer.h"
#include "render/scene_collector.h"
#include "render/scene_view.h"

namespace eng {
class Engine;
}

namespace app::render {

class DrawDataRenderer;
class ItemBatches;
class MeshCache;
class ShaderProgram;

struct RenderStats {
  size_t instances = 0;  // in the scene
  size_t drawn = 0;      // of those and the shadows, the ones not outside the view
  size_t drawCalls = 0;
  size_t labels = 0;
  size_t pointers = 0;  // guide targets off the screen
  size_t widgets = 0;
};

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Builds the font atlas (CPU work only, no GL): on any thread, before Init and while nothing
  // else uses the renderer, so that a window can have it built while its GL context is made.
  void PrepareFonts(const std::string& fontPath = OverlayDrawer::kDefaultFontPath);
  // Compiles the shaders and uploads the font atlas, building it first unless PrepareFonts did;
  // on failure *error says what went wrong. Needs the GL context current.
  bool Init(std::string* error, const std::string& fontPath = OverlayDrawer::kDefaultFontPath);
  void SetWidgetFilter(OverlayDrawer::WidgetFilter filter) { overlay_.SetWidgetFilter(std::move(filter)); }

  // The view a frame of this scene is drawn with (see SceneView).
  static SceneView ViewFor(const SceneDrawList& scene, int width, int height);

  // Reads the scene as it is now, for a framebuffer of the given size.
  void Prepare(eng::Engine& engine, int width, int height, float deltaTime);
  // Draws the prepared frame and flushes it to the GPU.
  void Submit();
  // Batches of at least `instances` small meshes are drawn merged instead of instanced (see
  // ItemBatches); 0, the default, instances every batch. For GL drivers whose instancing costs
  // a draw per instance.
  void SetMergeInstancesFrom(size_t instances);

  const SceneView& lastView() const { return view_; }
  const RenderStats& stats() const { return stats_; }
  bool usingBuiltInFont() const { return overlay_.usingBuiltInFont(); }

 private:
  void SetLighting(const ShaderProgram& program) const;
  void DrawGround();

  SceneCollector collector_;
  SceneDrawList scene_;
  std::vector<MeshBatch> shadowBatch_;
  std::vector<ScreenLabel> labels_;
  std::vector<EdgePointer> pointers_;
  SceneView view_;
  int width_ = 0;
  int height_ = 0;
  OverlayDrawer overlay_;
  bool fontsPrepared_ = false;
  RenderStats stats_;

  std::unique_ptr<MeshCache> meshes_;
  std::unique_ptr<ItemBatches> batches_;
  std::unique_ptr<DrawDataRenderer> overlayRenderer_;
  std::unique_ptr<ShaderProgram> meshProgram_;
  std::unique_ptr<ShaderProgram> groundProgram_;
  std::unique_ptr<ShaderProgram> shadowProgram_;
  std::unique_ptr<ShaderProgram> markProgram_;
};

}  // namespace app::render
