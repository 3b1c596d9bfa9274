// The overlay as ImGui triangles, built without a GL context: where texts and images land, how
// fills clip them, which widgets are left out, and that any text at all is safe to draw.
#include "render/overlay_drawer.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cfloat>

#include "engine/button.h"
#include "engine/canvas.h"
#include "engine/image.h"
#include "engine/ui.h"
#include "render_test_util.h"

namespace {

using app::render::OverlayDrawer;
using app::render::ScreenLabel;
using rendertest::Child;

struct Bounds {
  ImVec2 min{FLT_MAX, FLT_MAX};
  ImVec2 max{-FLT_MAX, -FLT_MAX};
  size_t vertices = 0;
  bool empty() const { return vertices == 0; }
};

// Bounds of the vertices whose colour matches (alpha included), in ImGui's y-down pixels.
Bounds BoundsOf(const ImDrawData* data, ImU32 colour) {
  Bounds b;
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    for (const ImDrawVert& v : list->VtxBuffer) {
      if (v.col != colour) continue;
      b.min = {std::min(b.min.x, v.pos.x), std::min(b.min.y, v.pos.y)};
      b.max = {std::max(b.max.x, v.pos.x), std::max(b.max.y, v.pos.y)};
      ++b.vertices;
    }
  }
  return b;
}

ImU32 Rgba(int r, int g, int b, int a = 255) { return IM_COL32(r, g, b, a); }

class OverlayTest : public testing::Test {
 protected:
  eng::Engine engine{rendertest::Config(540, 960)};
  OverlayDrawer drawer;
  eng::GameObject* canvas = nullptr;

  void SetUp() override {
    drawer.LoadFonts();
    canvas = eng::GameObject::Create("Canvas");
    canvas->AddComponent<eng::RectTransform>();
    canvas->AddComponent<eng::Canvas>();
  }

  // A widget of fixed pixel size with its bottom-left corner at `corner` (engine pixels).
  eng::GameObject* Widget(const char* name, glm::vec2 corner, glm::vec2 size, eng::GameObject* parent = nullptr) {
    eng::GameObject* go = Child(parent ? *parent : *canvas, name);
    auto* rt = go->AddComponent<eng::RectTransform>();
    rt->SetAnchor(glm::vec2(0.0f));
    rt->pivot = glm::vec2(0.0f);
    rt->anchoredPosition = corner;
    rt->sizeDelta = size;
    return go;
  }
  eng::Image* ImageOn(eng::GameObject* go, glm::vec4 colour) {
    auto* image = go->AddComponent<eng::Image>();
    image->color = colour;
    return image;
  }
  eng::Text* TextOn(eng::GameObject* go, const char* text, glm::vec4 colour, eng::TextAlignment alignment) {
    auto* t = go->AddComponent<eng::Text>();
    t->text = text;
    t->color = colour;
    t->fontSize = 30.0f;
    t->alignment = alignment;
    return t;
  }
  const ImDrawData* Build(const std::vector<ScreenLabel>& labels = {},
                          const std::vector<app::render::EdgePointer>& pointers = {}) {
    drawer.BuildFrame({540, 960}, 1.0f / 60.0f, labels, engine.overlay().Widgets(), pointers);
    return drawer.drawData();
  }
};

TEST_F(OverlayTest, TheGameFontIsDejaVuWithTheBuiltInFontAsFallBack) {
  EXPECT_FALSE(drawer.usingBuiltInFont());
  OverlayDrawer missing;
  EXPECT_FALSE(missing.LoadFonts("/nonexistent/font.ttf"));
  EXPECT_TRUE(missing.usingBuiltInFont());
  EXPECT_GT(missing.MeasureText("000/5.0k", 30.0f, 0).x, 0.0f);
}

TEST_F(OverlayTest, TextsAreAlignedInTheirRectangle) {
  // Three labels in one 300 x 100 box whose top is at 860 (engine y up): ImGui's y 100 to 200.
  struct Case {
    eng::TextAlignment alignment;
    glm::vec4 colour;   // tells the three apart
    float left, right;  // where the text's x extent must lie
    float top, bottom;  // ImGui y
  };
  const glm::vec2 size = drawer.MeasureText("$0/2500", 30.0f, 0);
  const float x0 = 100, x1 = 400, y0 = 100, y1 = 200;
  const Case cases[] = {
      {eng::TextAlignment::UpperLeft, {1, 1, 1, 1}, x0, x0 + size.x, y0, y0 + 30},
      {eng::TextAlignment::MiddleCenter, {1, 1, 0, 1}, 250 - size.x / 2, 250 + size.x / 2, 135, 165},
      {eng::TextAlignment::LowerRight, {0, 1, 1, 1}, x1 - size.x, x1, y1 - 30, y1},
  };
  for (const Case& c : cases)
    TextOn(Widget("label", {x0, 960 - y1}, {x1 - x0, y1 - y0}), "$0/2500", c.colour, c.alignment);
  const ImDrawData* data = Build();
  for (const Case& c : cases) {
    const Bounds b = BoundsOf(data, Rgba(static_cast<int>(c.colour.r * 255), static_cast<int>(c.colour.g * 255),
                                         static_cast<int>(c.colour.b * 255)));
    const int which = static_cast<int>(c.alignment);
    ASSERT_FALSE(b.empty()) << which;
    // Glyph boxes sit within the line's box; allow a pixel for rounding to whole pixels.
    EXPECT_GE(b.min.x, c.left - 1.5f) << which;
    EXPECT_LE(b.max.x, c.right + 1.5f) << which;
    EXPECT_GE(b.min.y, c.top - 1.5f) << which;
    EXPECT_LE(b.max.y, c.bottom + 1.5f) << which;
    EXPECT_GT(b.max.x - b.min.x, size.x * 0.7f) << "the whole text is drawn";
  }
}

TEST_F(OverlayTest, LongTextsWrapAtTheirWidth) {
  eng::Text* t = TextOn(Widget("note", {0, 500}, {120, 40}), "tap the green money to carry it", {1, 1, 0, 1},
                        eng::TextAlignment::UpperLeft);
  const Bounds b = BoundsOf(Build(), Rgba(255, 255, 0));
  EXPECT_LE(b.max.x, 121.0f);
  EXPECT_GT(b.max.y - b.min.y, 3 * t->fontSize) << "several lines";
}

TEST_F(OverlayTest, LightTextGetsADarkOutlineAndDarkTextNone) {
  TextOn(Widget("light", {0, 0}, {200, 50}), "Lv.3", {1, 1, 1, 1}, eng::TextAlignment::MiddleCenter);
  TextOn(Widget("dark", {0, 100}, {200, 50}), "Lv.3", {0.2f, 0.2f, 0.2f, 1}, eng::TextAlignment::MiddleCenter);
  const ImDrawData* data = Build();
  const size_t light = BoundsOf(data, Rgba(255, 255, 255)).vertices;
  const size_t dark = BoundsOf(data, Rgba(51, 51, 51)).vertices;
  ASSERT_GT(light, 0u);
  EXPECT_EQ(dark, light);
  size_t total = 0;
  for (int n = 0; n < data->CmdListsCount; ++n) total += static_cast<size_t>(data->CmdLists[n]->VtxBuffer.Size);
  EXPECT_EQ(total, light * 5 + dark) << "four outline copies around the light text only";
}

TEST_F(OverlayTest, FillAmountsClipImagesFromTheirStartingEdge) {
  // 200 x 100 at (100, 100) bottom-left: ImGui x 100..300, y 760..860.
  eng::Image* bar = ImageOn(Widget("bar", {100, 100}, {200, 100}), {0, 1, 0, 1});
  bar->fillAmount = 0.25f;
  const ImDrawData* data = Build();
  ASSERT_EQ(data->CmdListsCount, 1);
  const ImDrawCmd& cmd = data->CmdLists[0]->CmdBuffer[0];
  // Horizontal: a clip rectangle over the left quarter.
  EXPECT_FLOAT_EQ(cmd.ClipRect.x, 100.0f);
  EXPECT_FLOAT_EQ(cmd.ClipRect.z, 150.0f);
  Bounds b = BoundsOf(data, Rgba(0, 255, 0));
  EXPECT_FLOAT_EQ(b.min.y, 760.0f);
  EXPECT_FLOAT_EQ(b.max.y, 860.0f);

  bar->fillMethod = eng::FillMethod::Vertical;
  data = Build();
  const ImDrawCmd& up = data->CmdLists[0]->CmdBuffer[0];
  EXPECT_FLOAT_EQ(up.ClipRect.y, 835.0f) << "grows from the bottom edge";
  EXPECT_FLOAT_EQ(up.ClipRect.w, 860.0f);

  // Radial on a circle: a quarter turn clockwise from the top is the upper-right quarter.
  bar->fillMethod = eng::FillMethod::Radial;
  bar->sprite = "circle";
  data = Build();
  b = BoundsOf(data, Rgba(0, 255, 0));
  ASSERT_FALSE(b.empty());
  EXPECT_GE(b.min.x, 199.0f);
  EXPECT_LE(b.max.x, 301.0f);
  EXPECT_GE(b.min.y, 759.0f);
  EXPECT_LE(b.max.y, 811.0f);

  bar->fillAmount = 0.0f;
  EXPECT_TRUE(BoundsOf(Build(), Rgba(0, 255, 0)).empty());
}

TEST_F(OverlayTest, ButtonsTintTheirImageAndFiltersLeaveWidgetsOut) {
  eng::GameObject* go = Widget("buy", {10, 10}, {120, 60});
  eng::Image* image = ImageOn(go, {1, 1, 1, 1});
  auto* button = go->AddComponent<eng::Button>();
  button->targetGraphic = image;
  button->interactable = false;
  EXPECT_TRUE(BoundsOf(Build(), Rgba(255, 255, 255)).empty());
  EXPECT_FALSE(BoundsOf(Build(), Rgba(200, 200, 200, 128)).empty()) << "disabled: greyed and faded";

  drawer.SetWidgetFilter([](const eng::Widget& w) { return w.object->name() != "buy"; });
  EXPECT_TRUE(BoundsOf(Build(), Rgba(200, 200, 200, 128)).empty());
}

TEST_F(OverlayTest, AnyTextIsSafeToDraw) {
  // Chinese (no glyphs in the font: drawn as '?'), broken UTF-8, characters beyond 16 bits, a
  // word longer than its box, empty lines.
  eng::GameObject* go = Widget("log", {0, 0}, {40, 40});
  for (const char* text : {"广告加载失败", "\xff\xfe\xc3", "\xf0\x9f\x98\x80 ok", "Supercalifragilistic", "\n\n", ""}) {
    TextOn(go, text, {1, 1, 1, 1}, eng::TextAlignment::UpperLeft);
    const ImDrawData* data = Build();
    ASSERT_NE(data, nullptr) << text;
    go->GetComponent<eng::Text>()->text.clear();
  }
  const glm::vec2 chinese = drawer.MeasureText("广告", 30.0f, 0);
  const glm::vec2 questions = drawer.MeasureText("??", 30.0f, 0);
  EXPECT_FLOAT_EQ(chinese.x, questions.x) << "missing glyphs take the question mark's place";
}

TEST_F(OverlayTest, WorldLabelsAreDrawnUnderTheWidgets) {
  ImageOn(Widget("panel", {0, 0}, {540, 960}), {0, 0, 1, 1});
  eng::Text price;
  price.text = "$0/2500";
  price.color = {1, 1, 0, 1};
  price.alignment = eng::TextAlignment::MiddleCenter;
  const ImDrawData* data = Build({{&price, {270, 480}, 10.0f, 28.0f}});
  const ImDrawList* list = data->CmdLists[0];
  int firstLabel = -1, firstPanel = -1;
  for (int i = 0; i < list->VtxBuffer.Size; ++i) {
    if (firstLabel < 0 && list->VtxBuffer[i].col == Rgba(255, 255, 0)) firstLabel = i;
    if (firstPanel < 0 && list->VtxBuffer[i].col == Rgba(0, 0, 255)) firstPanel = i;
  }
  ASSERT_GE(firstLabel, 0);
  ASSERT_GE(firstPanel, 0);
  EXPECT_LT(firstLabel, firstPanel);
  const Bounds b = BoundsOf(data, Rgba(255, 255, 0));
  EXPECT_NEAR((b.min.x + b.max.x) / 2, 270.0f, 3.0f);
  EXPECT_NEAR((b.min.y + b.max.y) / 2, 480.0f, 6.0f);
}

TEST_F(OverlayTest, WorldLabelsAtTheEdgeStayWholeAndFadeWhenTheirPlaceIsOff) {
  eng::Text price;
  price.text = "$15000/50000";
  price.color = {1, 1, 0, 1};
  price.alignment = eng::TextAlignment::MiddleCenter;
  const float margin = OverlayDrawer::kLabelMargin;
  // Anchored 10 px from each side: drawn whole, inside the margin.
  for (const float x : {10.0f, 530.0f}) {
    const Bounds b = BoundsOf(Build({{&price, {x, 480}, 10.0f, 28.0f}}), Rgba(255, 255, 0));
    ASSERT_FALSE(b.empty()) << x;
    EXPECT_GE(b.min.x, margin - 1.5f) << x;
    EXPECT_LE(b.max.x, 540.0f - margin + 1.5f) << x;
    EXPECT_GT(b.max.x - b.min.x, drawer.MeasureText(price.text, 28.0f, 0).x * 0.9f) << "the whole text, " << x;
  }
  // The anchor half the fade distance past the top: half as opaque; past it: not drawn.
  const float half = 960.0f + OverlayDrawer::kLabelFade * 0.5f;
  EXPECT_FALSE(BoundsOf(Build({{&price, {270, half}, 10.0f, 28.0f}}), Rgba(255, 255, 0, 128)).empty());
  const ImDrawData* gone = Build({{&price, {270, 960.0f + OverlayDrawer::kLabelFade + 1}, 10.0f, 28.0f}});
  EXPECT_EQ(gone->TotalVtxCount, 0);
}

TEST_F(OverlayTest, AGuidePointerIsAGoldArrowheadAimedAtItsTarget) {
  // At the right edge, aimed right.
  const Bounds b = BoundsOf(Build({}, {{true, {484, 480}, {1, 0}}}), Rgba(255, 209, 26));
  ASSERT_EQ(b.vertices, 3u);
  const float r = OverlayDrawer::kPointerRadius;
  // Anti-aliasing draws the solid part a little inside the outline, more at the sharp tip.
  EXPECT_NEAR(b.max.x, 484 + 0.75f * r, 2.0f) << "the tip points right";
  EXPECT_NEAR(b.min.x, 484 - 0.45f * r, 2.0f);
  EXPECT_NEAR((b.min.y + b.max.y) / 2, 480.0f, 0.5f);
  // Aimed down the screen (engine y up): the tip lies below the centre in ImGui's y-down pixels.
  const Bounds down = BoundsOf(Build({}, {{true, {270, 56}, {0, -1}}}), Rgba(255, 209, 26));
  EXPECT_NEAR(down.max.y, 960 - 56 + 0.75f * r, 2.0f);
}

}  // namespace
