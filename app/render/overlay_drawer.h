#pragma once
// Turns the engine's screen overlay (the widget tree: images, texts, buttons) and the projected
// world labels into Dear ImGui draw lists. Game code never touches ImGui: this is the only place
// that calls it, and only its drawing half (no ImGui windows, no ImGui input). Needs no GL, so
// tests can read the triangles it produces; DrawDataRenderer puts them on the screen.
//
// Image sprites the drawer knows: "" (a plain rectangle), "rounded" (rounded corners),
// "circle" (the ellipse inscribed in the rectangle) and "ring" (its outline, a fifth of the
// radius thick). Any other name is drawn as a plain rectangle. Fill amounts clip the shape:
// horizontal from the left, vertical from the bottom, radial clockwise from the top.
//
// World labels are kept inside the screen and fade once their anchor leaves it (ScreenEdge);
// guide pointers are a gold arrowhead on a dark disc at the edge, aimed at their target.
//
// Text: DejaVu Sans (ImGui's built-in font if the file is missing), wrapped at the widget's
// width, aligned in its rectangle; light text gets a thin dark outline so it reads on the bright
// world. Characters the font lacks (Chinese, for one) are drawn as '?'.
#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text.h"
#include "engine/ui.h"
#include "render/label_projector.h"

struct ImGuiContext;
struct ImDrawData;
struct ImDrawList;
struct ImFont;

namespace app::render {

class OverlayDrawer {
 public:
  static constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  OverlayDrawer();
  ~OverlayDrawer();
  OverlayDrawer(const OverlayDrawer&) = delete;
  OverlayDrawer& operator=(const OverlayDrawer&) = delete;

  // Builds the font atlas. Returns false (and uses ImGui's built-in font) when the file cannot
  // be read; the overlay still draws.
  bool LoadFonts(const std::string& path = kDefaultFontPath);
  bool usingBuiltInFont() const { return builtInFont_; }
  // The atlas as one byte of coverage per pixel, for the GPU upload.
  void FontAtlas(const unsigned char** pixels, int* width, int* height);
  void SetFontTexture(void* texture);

  // Widgets the filter rejects are not drawn (nor their texts); the app uses it to show the
  // joystick only while it is held.
  using WidgetFilter = std::function<bool(const eng::Widget&)>;
  void SetWidgetFilter(WidgetFilter filter) { filter_ = std::move(filter); }

  // Labels stay this far (reference pixels, see LabelProjector) inside the screen, and fade out
  // over this much overshoot of their anchor.
  static constexpr float kLabelMargin = 6.0f;
  static constexpr float kLabelFade = 80.0f;
  static constexpr float kPointerRadius = 26.0f;

  // Builds the frame: world labels first, then the guide's edge pointers, then the widgets in
  // their draw order on top.
  void BuildFrame(glm::vec2 screenSize, float deltaTime, const std::vector<ScreenLabel>& labels,
                  const std::vector<eng::Widget>& widgets, const std::vector<EdgePointer>& pointers = {});
  // The frame built last; valid until the next BuildFrame.
  ImDrawData* drawData() const;

  // The size of a text as it would be drawn (pixels), wrapped at wrapWidth when above 0.
  glm::vec2 MeasureText(std::string_view text, float fontSize, float wrapWidth) const;

 private:
  ImFont* FontFor(float size) const;
  void DrawImage(ImDrawList& dl, const eng::Rect& rect, const eng::Image& image, glm::vec4 color) const;
  void DrawLabel(ImDrawList& dl, const ScreenLabel& label, float scale) const;
  void DrawPointer(ImDrawList& dl, const EdgePointer& pointer, float scale) const;
  void DrawText(ImDrawList& dl, const eng::Rect& rect, std::string_view text, float size, glm::vec4 color,
                eng::TextAlignment alignment, float wrapWidth) const;

  ImGuiContext* context_ = nullptr;
  ImFont* small_ = nullptr;
  ImFont* large_ = nullptr;
  bool builtInFont_ = false;
  float screenWidth_ = 0;
  float screenHeight_ = 0;
  WidgetFilter filter_;
};

}  // namespace app::render
