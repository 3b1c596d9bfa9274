#include "render/overlay_drawer.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <utility>

#include "engine/button.h"
#include "engine/game_object.h"
#include "engine/image.h"

namespace app::render {
namespace {

// Baked sizes: texts up to kSmallLimit pixels use the small bake, larger ones the large bake,
// so glyphs are scaled by less than about two either way and stay crisp.
constexpr float kSmallBake = 24.0f;
constexpr float kLargeBake = 60.0f;
constexpr float kSmallLimit = 34.0f;

// Latin-1, Latin Extended-A, dashes and quotes, the ellipsis, the euro sign.
const ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2010, 0x2027, 0x20AC, 0x20AC,
                                0x2190, 0x2193, 0x2212, 0x2212, 0x25B6, 0x25B6, 0x266A, 0x266A, 0};

ImU32 Colour(glm::vec4 c) {
  auto byte = [](float v) { return static_cast<ImU32>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return byte(c.r) << IM_COL32_R_SHIFT | byte(c.g) << IM_COL32_G_SHIFT | byte(c.b) << IM_COL32_B_SHIFT |
         byte(c.a) << IM_COL32_A_SHIFT;
}

// Points of an ellipse, clockwise on the screen from the top: angle 0 is up.
ImVec2 OnEllipse(ImVec2 c, ImVec2 r, float angle) { return {c.x + std::sin(angle) * r.x, c.y - std::cos(angle) * r.y}; }

int Segments(ImVec2 r, float sweep) {
  const float perimeter = sweep * std::max(r.x, r.y);
  return std::clamp(static_cast<int>(perimeter / 4.0f), 8, 128);
}

// A filled sector from angle 0 to `sweep`, in convex pieces of at most a quarter turn.
void Sector(ImDrawList& dl, ImVec2 c, ImVec2 r, float sweep, ImU32 col) {
  const float quarter = 0.5f * IM_PI;
  std::vector<ImVec2> points;
  for (float start = 0.0f; start < sweep - 1e-4f; start += quarter) {
    const float end = std::min(start + quarter, sweep);
    const int n = std::max(2, Segments(r, end - start));
    points.clear();
    points.push_back(c);
    for (int i = 0; i <= n; ++i) points.push_back(OnEllipse(c, r, start + (end - start) * static_cast<float>(i) / n));
    dl.AddConvexPolyFilled(points.data(), static_cast<int>(points.size()), col);
  }
}

// Ellipse outline along the middle of a band `thickness` wide, from angle 0 to `sweep`.
void Arc(ImDrawList& dl, ImVec2 c, ImVec2 r, float sweep, float thickness, ImU32 col) {
  const ImVec2 mid{std::max(r.x - thickness * 0.5f, 0.5f), std::max(r.y - thickness * 0.5f, 0.5f)};
  const bool closed = sweep >= 2.0f * IM_PI - 1e-4f;
  const int n = Segments(mid, sweep);
  std::vector<ImVec2> points;
  for (int i = 0; i < n + (closed ? 0 : 1); ++i) points.push_back(OnEllipse(c, mid, sweep * static_cast<float>(i) / n));
  dl.AddPolyline(points.data(), static_cast<int>(points.size()), col, closed ? ImDrawFlags_Closed : 0, thickness);
}

bool IsLight(glm::vec4 c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b > 0.5f; }

}  // namespace

OverlayDrawer::OverlayDrawer() {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  // Nothing of ImGui's own may touch the disk.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.BackendRendererName = "stackyard";
  // DrawDataRenderer honours vertex offsets, so a busy screen may exceed 64k vertices; WebGL2
  // has no glDrawElementsBaseVertex, so there ImGui keeps each list within 16-bit indices.
#ifndef __EMSCRIPTEN__
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
#endif
  if (previous) ImGui::SetCurrentContext(previous);
}

OverlayDrawer::~OverlayDrawer() {
  if (context_) ImGui::DestroyContext(context_);
}

bool OverlayDrawer::LoadFonts(const std::string& path) {
  ImGui::SetCurrentContext(context_);
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  atlas.Clear();
  small_ = large_ = nullptr;
  builtInFont_ = false;

  // ImGui aborts on an unreadable font file, so look first.
  const bool readable = static_cast<bool>(std::ifstream(path, std::ios::binary));
  if (readable) {
    ImFontConfig config;
    config.OversampleH = 2;
    config.OversampleV = 1;
    small_ = atlas.AddFontFromFileTTF(path.c_str(), kSmallBake, &config, kGlyphRanges);
    config.OversampleH = 1;
    large_ = atlas.AddFontFromFileTTF(path.c_str(), kLargeBake, &config, kGlyphRanges);
  }
  if (!small_ || !large_ || !atlas.Build()) {
    atlas.Clear();
    small_ = large_ = atlas.AddFontDefault();
    atlas.Build();
    builtInFont_ = true;
  }
  for (ImFont* f : {small_, large_}) f->FallbackChar = '?';
  // Re-resolve the fallback glyph for the character just chosen.
  for (ImFont* f : {small_, large_}) f->BuildLookupTable();
  return !builtInFont_;
}

void OverlayDrawer::FontAtlas(const unsigned char** pixels, int* width, int* height) {
  ImGui::SetCurrentContext(context_);
  unsigned char* data = nullptr;
  ImGui::GetIO().Fonts->GetTexDataAsAlpha8(&data, width, height);
  *pixels = data;
}

void OverlayDrawer::SetFontTexture(void* texture) {
  ImGui::SetCurrentContext(context_);
  ImGui::GetIO().Fonts->SetTexID(texture);
}

ImFont* OverlayDrawer::FontFor(float size) const { return size <= kSmallLimit ? small_ : large_; }

glm::vec2 OverlayDrawer::MeasureText(std::string_view text, float fontSize, float wrapWidth) const {
  ImGui::SetCurrentContext(context_);
  const ImFont* font = FontFor(fontSize);
  const ImVec2 s = font->CalcTextSizeA(fontSize, FLT_MAX, wrapWidth > 0 ? wrapWidth : 0.0f, text.data(),
                                       text.data() + text.size());
  return {s.x, s.y};
}

void OverlayDrawer::DrawImage(ImDrawList& dl, const eng::Rect& rect, const eng::Image& image, glm::vec4 color) const {
  const float fill = image.visibleFill();
  if (color.a <= 0.0f || fill <= 0.0f || rect.size.x <= 0.0f || rect.size.y <= 0.0f) return;
  const ImU32 col = Colour(color);
  const ImVec2 min{rect.min.x, screenHeight_ - rect.max().y};
  const ImVec2 max{rect.max().x, screenHeight_ - rect.min.y};
  const ImVec2 c{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
  const ImVec2 r{(max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f};
  const std::string& sprite = image.sprite;

  const bool partial = fill < 1.0f;
  const bool radial = partial && image.fillMethod == eng::FillMethod::Radial;
  bool clipped = false;
  if (partial && !radial) {
    ImVec2 cmin = min, cmax = max;
    if (image.fillMethod == eng::FillMethod::Horizontal)
      cmax.x = min.x + (max.x - min.x) * fill;
    else
      cmin.y = max.y - (max.y - min.y) * fill;
    dl.PushClipRect(cmin, cmax, true);
    clipped = true;
  }
  const float sweep = radial ? 2.0f * IM_PI * fill : 2.0f * IM_PI;

  if (sprite == "circle") {
    Sector(dl, c, r, sweep, col);
  } else if (sprite == "ring") {
    Arc(dl, c, r, sweep, 0.2f * std::min(r.x, r.y), col);
  } else if (radial) {
    // A square sweep: a sector wide enough to cover the corners, cut to the rectangle.
    dl.PushClipRect(min, max, true);
    Sector(dl, c, ImVec2(r.x * 1.5f, r.y * 1.5f), sweep, col);
    dl.PopClipRect();
  } else {
    const float rounding = sprite == "rounded" ? 0.5f * std::min(r.x, r.y) : 0.0f;
    dl.AddRectFilled(min, max, col, rounding);
  }
  if (clipped) dl.PopClipRect();
}

void OverlayDrawer::DrawText(ImDrawList& dl, const eng::Rect& rect, std::string_view text, float size,
                             glm::vec4 color, eng::TextAlignment alignment, float wrapWidth) const {
  if (text.empty() || size <= 0.0f || color.a <= 0.0f) return;
  ImFont* font = FontFor(size);
  const float scale = size / font->FontSize;

  // Break into lines: at newlines, and where a word would cross the wrap width.
  std::vector<std::pair<const char*, const char*>> lines;
  const char* s = text.data();
  const char* end = s + text.size();
  while (s < end) {
    const char* newline = static_cast<const char*>(std::memchr(s, '\n', static_cast<size_t>(end - s)));
    const char* lineEnd = newline ? newline : end;
    if (wrapWidth > 0.0f) {
      const char* wrap = font->CalcWordWrapPositionA(scale, s, lineEnd, wrapWidth);
      if (wrap <= s) {
        // Not even one character fits: take one anyway so the text always moves on.
        unsigned int ch = 0;
        wrap = s + std::max(1, ImTextCharFromUtf8(&ch, s, lineEnd));
      }
      lineEnd = std::min(lineEnd, wrap);
    }
    lines.emplace_back(s, lineEnd);
    s = lineEnd;
    if (s < end && *s == '\n')
      ++s;
    else
      while (s < end && *s == ' ') ++s;
  }

  const ImVec2 min{rect.min.x, screenHeight_ - rect.max().y};
  const ImVec2 max{rect.max().x, screenHeight_ - rect.min.y};
  const float block = size * static_cast<float>(lines.size());
  const int column = static_cast<int>(alignment) % 3;  // left, centre, right
  const int row = static_cast<int>(alignment) / 3;     // upper, middle, lower
  float y = row == 0 ? min.y : row == 1 ? (min.y + max.y - block) * 0.5f : max.y - block;

  const ImU32 col = Colour(color);
  const bool outline = IsLight(color);
  const ImU32 outlineCol = Colour({0.08f, 0.10f, 0.22f, 0.75f * color.a});
  const float o = std::max(1.0f, std::round(size / 18.0f));
  for (const auto& [ls, le] : lines) {
    const float width = font->CalcTextSizeA(size, FLT_MAX, 0.0f, ls, le).x;
    float x = column == 0 ? min.x : column == 1 ? (min.x + max.x - width) * 0.5f : max.x - width;
    // Whole pixels keep small text sharp.
    const ImVec2 at{std::round(x), std::round(y)};
    // Four diagonal copies read as an outline at these sizes, at half the cost of eight.
    if (outline)
      for (const ImVec2 d : {ImVec2(-o, -o), ImVec2(o, -o), ImVec2(-o, o), ImVec2(o, o)})
        dl.AddText(font, size, ImVec2(at.x + d.x, at.y + d.y), outlineCol, ls, le);
    dl.AddText(font, size, at, col, ls, le);
    y += size;
  }
}

void OverlayDrawer::DrawLabel(ImDrawList& dl, const ScreenLabel& label, float scale) const {
  const eng::Text& t = *label.text;
  if (t.text.empty() || label.fontSize <= 0.0f) return;
  // The box the text covers around its anchor, as DrawText lays it out in a rectangle of no size.
  const glm::vec2 size = MeasureText(t.text, label.fontSize, 0.0f);
  const int column = static_cast<int>(t.alignment) % 3;
  const int row = static_cast<int>(t.alignment) / 3;
  const glm::vec2 boxMin{label.position.x - size.x * 0.5f * static_cast<float>(column),
                         label.position.y - size.y * (row == 0 ? 1.0f : row == 1 ? 0.5f : 0.0f)};
  const LabelFit fit = ScreenEdge::FitLabel(label.position, boxMin, size, glm::vec2(screenWidth_, screenHeight_),
                                            kLabelMargin * scale, kLabelFade * scale);
  if (fit.alpha <= 0.0f) return;
  glm::vec4 color = t.color;
  color.a *= fit.alpha;
  DrawText(dl, eng::Rect{label.position + fit.shift, glm::vec2(0.0f)}, t.text, label.fontSize, color, t.alignment, 0.0f);
}

void OverlayDrawer::DrawPointer(ImDrawList& dl, const EdgePointer& pointer, float scale) const {
  const float r = kPointerRadius * scale;
  // ImGui's y runs down the screen.
  const ImVec2 c{pointer.position.x, screenHeight_ - pointer.position.y};
  const ImVec2 d{pointer.direction.x, -pointer.direction.y};
  const ImVec2 n{-d.y, d.x};
  dl.AddCircleFilled(c, r, Colour({0.08f, 0.10f, 0.22f, 0.72f}));
  const ImVec2 tip{c.x + d.x * r * 0.75f, c.y + d.y * r * 0.75f};
  const ImVec2 back{c.x - d.x * r * 0.45f, c.y - d.y * r * 0.45f};
  const ImVec2 left{back.x + n.x * r * 0.55f, back.y + n.y * r * 0.55f};
  const ImVec2 right{back.x - n.x * r * 0.55f, back.y - n.y * r * 0.55f};
  dl.AddTriangleFilled(tip, left, right, Colour({1.0f, 0.82f, 0.1f, 1.0f}));
}

void OverlayDrawer::BuildFrame(glm::vec2 screenSize, float deltaTime, const std::vector<ScreenLabel>& labels,
                               const std::vector<eng::Widget>& widgets, const std::vector<EdgePointer>& pointers) {
  ImGui::SetCurrentContext(context_);
  if (!small_) LoadFonts();
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(std::max(screenSize.x, 1.0f), std::max(screenSize.y, 1.0f));
  io.DeltaTime = deltaTime > 0.0f ? deltaTime : 1.0f / 60.0f;
  screenWidth_ = io.DisplaySize.x;
  screenHeight_ = io.DisplaySize.y;
  ImGui::NewFrame();
  ImDrawList& dl = *ImGui::GetBackgroundDrawList();

  const float scale = screenHeight_ / LabelProjector::kReferenceHeight;
  for (const ScreenLabel& label : labels) DrawLabel(dl, label, scale);
  for (const EdgePointer& pointer : pointers) DrawPointer(dl, pointer, scale);

  // Buttons tint their target image: pressed darker, disabled greyed.
  std::vector<std::pair<const eng::Image*, glm::vec4>> tints;
  for (const eng::Widget& w : widgets)
    if (w.button)
      if (const eng::Image* target = w.button->targetGraphic.get()) tints.emplace_back(target, w.button->tint());

  for (const eng::Widget& w : widgets) {
    if (filter_ && !filter_(w)) continue;
    if (w.image) {
      glm::vec4 color = w.image->color;
      for (const auto& [image, tint] : tints)
        if (image == w.image) color *= tint;
      DrawImage(dl, w.screenRect, *w.image, color);
    }
    if (w.text)
      DrawText(dl, w.screenRect, w.text->text, w.text->fontSize, w.text->color, w.text->alignment,
               w.screenRect.size.x);
  }
  ImGui::Render();
}

ImDrawData* OverlayDrawer::drawData() const {
  ImGui::SetCurrentContext(context_);
  return ImGui::GetDrawData();
}

}  // namespace app::render
