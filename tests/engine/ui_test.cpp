/*
 * Checks widget layout, hit testing, button clicks and draw order on a running engine. The tests
 * build RectTransform widgets and read their rectangles directly, or set the pointer through
 * Input, step the engine and look at the clicks and the overlay's state. Positions are screen
 * pixels with y growing upwards, on a 540 x 960 screen unless a test resizes it. Layout queries
 * answer without a frame, while the effect of a pointer change is checked only after a Step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_test_util.h"
#include "engine/app_info.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/ui.h"

using namespace eng;

namespace {

// The defaults describe a 100 x 100 widget centred in its parent. Where the two anchors coincide,
// size is the widget's own size; where they differ, it is added to the span between them, so
// negative values give margins.
struct Layout {
  glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, pos{0.0f}, size{100.0f};
};

class UiTest : public ::testing::Test {
 protected:
  Engine e{coretest::Config("ui")};  // 540 x 960

  // Without a parent the widget is a root and is laid out against the screen.
  RectTransform* Widget(const char* name, const Layout& l, GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create(name);
    if (parent) go->transform().SetParent(&parent->transform(), false);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = l.anchorMin;
    rt->anchorMax = l.anchorMax;
    rt->pivot = l.pivot;
    rt->anchoredPosition = l.pos;
    rt->sizeDelta = l.size;
    return rt;
  }
  // A 100x100 button centred on the point, with its image.
  Button* MakeButton(const char* name, glm::vec2 center, GameObject* parent = nullptr) {
    // Both anchors sit in the parent's lower left corner, so center counts from there. It equals a
    // screen pixel when there is no parent or the parent covers the screen, as it does in the
    // tests that pass one.
    RectTransform* rt = Widget(name, {{0, 0}, {0, 0}, {0.5f, 0.5f}, center, {100, 100}}, parent);
    rt->gameObject().AddComponent<Image>();
    return rt->gameObject().AddComponent<Button>();
  }
  // Pointer down at a, held for a frame, up at b.
  void Tap(glm::vec2 a, glm::vec2 b) {
    Input::SetPointer(true, a);
    e.Step(coretest::kFrameDt);
    e.Step(coretest::kFrameDt);
    // The release itself carries the new position, so no frame sees the pointer held down at b. A
    // drag with frames in between has to be written out by hand.
    Input::SetPointer(false, b);
    e.Step(coretest::kFrameDt);
  }
};

TEST_F(UiTest, AnchoredLayout) {
  struct Case {
    const char* name;
    Layout parent;  // on a root without Canvas, laid out in the 540x960 screen
    bool useParent;
    Layout self;
    glm::vec2 min, size;
  };
  const Layout offsetParent{{0, 0}, {0, 0}, {0, 0}, {100, 200}, {200, 100}};  // 100..300 x 200..300
  const Case cases[] = {
      {"bottom-left corner", {}, false, {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}}, {10, 20}, {100, 50}},
      {"top-right corner", {}, false, {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}}, {430, 900}, {100, 50}},
      {"centre", {}, false, {}, {220, 430}, {100, 100}},
      {"centre anchor, corner pivot", {}, false, {{.5f, .5f}, {.5f, .5f}, {0, 1}, {0, 0}, {40, 60}}, {270, 420}, {40, 60}},
      {"stretched with margins", {}, false, {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -40}}, {10, 20}, {520, 920}},
      {"top strip", {}, false, {{0, 1}, {1, 1}, {.5f, 1}, {0, -5}, {0, 80}}, {0, 875}, {540, 80}},
      {"child on parent's right edge", offsetParent, true, {{1, 0}, {1, 0}, {.5f, .5f}, {0, 10}, {20, 20}}, {290, 200}, {20, 20}},
      {"child stretched in parent", offsetParent, true, {{0, 0}, {1, 1}, {0, 0}, {5, 5}, {-10, -10}}, {105, 205}, {190, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* parent = c.useParent ? &Widget("parent", c.parent)->gameObject() : nullptr;
    RectTransform* rt = Widget("w", c.self, parent);
    // The size is the anchor span plus sizeDelta, and the pivot lies at its share of that span
    // plus the anchored position. For the top strip the width is 540 + 0 and the height 0 + 80;
    // the pivot is at y = 960 - 5 = 955 on the top edge, so the rectangle starts at 955 - 80 =
    // 875.
    EXPECT_EQ(rt->screenRect(), (Rect{c.min, c.size}));
    EXPECT_EQ(rt->screenPosition(), c.min + c.size * c.self.pivot);
  }
}

TEST_F(UiTest, CanvasRootCoversTheScreenAndFollowsItsSize) {
  // The offset of 3 and the size of 10 must have no effect: a root with a Canvas takes the whole
  // screen whatever its own layout says.
  RectTransform* canvas = Widget("canvas", {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {3, 3}, {10, 10}});
  canvas->gameObject().AddComponent<Canvas>();
  RectTransform* corner = Widget("corner", {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50}}, &canvas->gameObject());
  EXPECT_EQ(canvas->screenRect(), (Rect{{0, 0}, {540, 960}}));
  EXPECT_EQ(corner->screenRect(), (Rect{{490, 910}, {50, 50}}));
  Screen::SetSize(720, 1280);
  // No frame runs after the resize, so the rectangle has to be worked out from the current screen
  // size: 720 - 50 = 670 and 1280 - 50 = 1230.
  EXPECT_EQ(corner->screenRect(), (Rect{{670, 1230}, {50, 50}}));
  ASSERT_EQ(e.overlay().Widgets().size(), 2u);
  // Index 1 is the corner because a parent is listed before its child; the size check above must
  // stop the test first if the entry is absent.
  EXPECT_EQ(e.overlay().Widgets()[1].screenRect, corner->screenRect());
}

TEST_F(UiTest, SetScreenPositionPutsThePivotOnThePixel) {
  // A joystick knob inside an offset, stretched panel: pointer pixels are assigned directly.
  RectTransform* panel = Widget("panel", {{0, 0}, {1, 0.5f}, {0, 0}, {30, 40}, {-60, 0}});
  RectTransform* knob = Widget("knob", {{.2f, .7f}, {.2f, .7f}, {.25f, .5f}, {9, 9}, {40, 40}}, &panel->gameObject());
  // The call has to allow for the panel's offset, the anchor and the old anchored position of 9,
  // 9. The pivot lies 0.25 * 40 = 10 and 0.5 * 40 = 20 pixels into the knob, so its rectangle
  // starts at 113, 301 and ends at 153, 341.
  knob->SetScreenPosition({123, 321});
  EXPECT_EQ(knob->screenPosition(), glm::vec2(123, 321));
  EXPECT_EQ(knob->screenRect(), (Rect{{113, 301}, {40, 40}}));
  EXPECT_TRUE(knob->Contains({150, 340}));
  EXPECT_FALSE(knob->Contains({154, 340}));
}

TEST_F(UiTest, ClickFiresOnReleaseOverThePressedButtonOnly) {
  // Covers 50 to 150 on both axes, so a release at 120, 80 still counts as on the button, though
  // the pointer has moved.
  Button* a = MakeButton("a", {100, 100});
  MakeButton("b", {400, 100});
  int clicks = 0;
  a->onClick.AddListener([&] { ++clicks; });
  struct Case {
    const char* name;
    glm::vec2 down, up;
    int clicks;
  };
  const Case cases[] = {
      {"press and release on it", {100, 100}, {120, 80}, 1},
      {"released off it", {100, 100}, {300, 300}, 0},
      {"pressed off it, released on it", {300, 300}, {100, 100}, 0},
      {"pressed on it, released on the other button", {100, 100}, {400, 100}, 0},
      {"pressed on the other button, released on it", {400, 100}, {100, 100}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clicks = 0;
    Tap(c.down, c.up);
    EXPECT_EQ(clicks, c.clicks);
    // One more frame shows that a click is neither delivered late nor repeated.
    e.Step(coretest::kFrameDt);
    EXPECT_EQ(clicks, c.clicks);
  }
}

TEST_F(UiTest, ClickWaitsForTheReleaseAndSurvivesADragOutAndBack) {
  Button* a = MakeButton("a", {100, 100});
  int clicks = 0;
  a->onClick.AddListener([&] { ++clicks; });
  Input::SetPointer(true, {100, 100});
  e.Step(coretest::kFrameDt);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(a->pressed());
  EXPECT_EQ(e.overlay().pressedButton(), a);
  Input::SetPointer(true, {300, 300});
  e.Step(coretest::kFrameDt);
  EXPECT_FALSE(a->pressed());  // shown released while the pointer is away
  // Coming back without a new press is enough to show the button pressed again, so the overlay has
  // to remember which button the press began on while the pointer is elsewhere.
  Input::SetPointer(true, {90, 90});
  e.Step(coretest::kFrameDt);
  EXPECT_TRUE(a->pressed());
  Input::SetPointer(false, {90, 90});
  e.Step(coretest::kFrameDt);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(e.overlay().pressedButton(), nullptr);
}

TEST_F(UiTest, UnavailableButtonsDoNotClick) {
  // A press must fail to click whether the button was unavailable from the start or became so
  // while held. pressTaken tells the two groups apart: only in the second does the overlay take
  // the button as pressed.
  struct Case {
    const char* name;
    std::function<void(Button&)> before;  // before the press
    std::function<void(Button&)> during;  // between press and release
    bool pressTaken;
  };
  const auto none = [](Button&) {};
  const Case cases[] = {
      {"not interactable", [](Button& b) { b.interactable = false; }, none, false},
      {"object inactive", [](Button& b) { b.gameObject().SetActive(false); }, none, false},
      {"parent inactive", [](Button& b) { b.transform().parent()->gameObject().SetActive(false); }, none, false},
      {"component disabled", [](Button& b) { b.set_enabled(false); }, none, false},
      {"made non-interactable while held", none, [](Button& b) { b.interactable = false; }, true},
      {"deactivated while held", none, [](Button& b) { b.gameObject().SetActive(false); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The full-screen root gives the button a parent, which the "parent inactive" case needs to
    // deactivate.
    RectTransform* root = Widget("root", {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}});
    Button* b = MakeButton("b", {100, 100}, &root->gameObject());
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    c.before(*b);
    Input::SetPointer(true, {100, 100});
    e.Step(coretest::kFrameDt);
    EXPECT_EQ(e.overlay().pressedButton() == b, c.pressTaken);
    c.during(*b);
    // A frame with the pointer still down lets the overlay meet the changed button before the
    // release arrives.
    e.Step(coretest::kFrameDt);
    Input::SetPointer(false, {100, 100});
    e.Step(coretest::kFrameDt);
    EXPECT_EQ(clicks, 0);
    // The next case puts its button on the same pixels, and this listener refers to a counter that
    // ends with the iteration. The frame is needed because destruction takes effect only when the
    // engine steps.
    Object::Destroy(&root->gameObject());
    e.Step(coretest::kFrameDt);
  }
}

TEST_F(UiTest, TopmostWidgetTakesThePress) {
  // Draw order: roots by sort order, then depth first; later on top.
  RectTransform* high = Widget("high", {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}});
  high->gameObject().AddComponent<Canvas>()->sortOrder = 5;
  RectTransform* low = Widget("low", {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}});
  low->gameObject().AddComponent<Canvas>()->sortOrder = 1;

  std::vector<std::string> clicks;
  auto button = [&](const char* name, glm::vec2 at, GameObject* parent) {
    Button* b = MakeButton(name, at, parent);
    // The name is captured by value, as the parameter is gone when the click comes; it points to a
    // string literal, which stays valid.
    b->onClick.AddListener([&clicks, name] { clicks.push_back(name); });
    return b;
  };
  button("under", {100, 100}, &low->gameObject());
  button("over sibling", {120, 120}, &low->gameObject());     // later sibling: on top
  button("low canvas", {300, 300}, &low->gameObject());       // created later but
  button("high canvas", {320, 320}, &high->gameObject());     // this root sorts higher
  Button* icon = button("with icon", {100, 500}, &low->gameObject());
  Widget("icon", {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {20, 20}}, &icon->gameObject())
      ->gameObject().AddComponent<Image>();
  button("under decoration", {400, 500}, &low->gameObject());
  Widget("decoration", {{0, 0}, {0, 0}, {.5f, .5f}, {400, 500}, {200, 200}}, &low->gameObject())
      ->gameObject().AddComponent<Image>()->raycastTarget = false;
  button("under blocker", {400, 800}, &low->gameObject());
  button("blocker", {400, 800}, &low->gameObject())->interactable = false;

  struct Case {
    glm::vec2 at;
    std::vector<std::string> clicked;
  };
  // Each button reaches 50 pixels from its centre. "under" spans 50 to 150 and "over sibling" 70
  // to 170, so 110 lies in both and 60 only in the first. The canvas pair overlaps from 270 to
  // 350, which holds 310.
  const Case cases[] = {
      {{110, 110}, {"over sibling"}},
      {{60, 60}, {"under"}},
      {{310, 310}, {"high canvas"}},
      {{100, 500}, {"with icon"}},        // hits the icon, goes up to its button
      {{400, 500}, {"under decoration"}},  // the decoration lets presses through
      {{400, 800}, {}},                    // a disabled button still covers what lies below
      {{200, 700}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.at.x << "," << c.at.y);
    clicks.clear();
    Tap(c.at, c.at);
    EXPECT_EQ(clicks, c.clicked);
  }
  EXPECT_EQ(e.overlay().TopmostAt({200, 700}), nullptr);  // full-screen roots without images
  // The hit test names the widget that was hit, here the icon, and not the button above it in the
  // hierarchy that receives the click.
  EXPECT_EQ(e.overlay().TopmostAt({100, 500})->name(), "icon");
}

TEST_F(UiTest, ListenerDestroyingItsButtonIsSafe) {
  Button* b = MakeButton("b", {100, 100});
  std::vector<std::string> calls;
  // Changes the listener list while it is being called. The click must still go to the listeners
  // present when it began, so "second" runs although it was removed, and the one added here does
  // not. The button can still be used after Destroy because it is removed later in the frame.
  b->onClick.AddListener([&] {
    calls.push_back("first");
    Object::Destroy(&b->gameObject());
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([&] { calls.push_back("added during the click"); });
  });
  b->onClick.AddListener([&] { calls.push_back("second"); });
  Tap({100, 100}, {100, 100});
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  e.Step(coretest::kFrameDt);
  EXPECT_EQ(e.overlay().TopmostAt({100, 100}), nullptr);
  // The second tap finds no button, so the count stays at 2 and the listener added during the
  // click is never called.
  Tap({100, 100}, {100, 100});
  EXPECT_EQ(calls.size(), 2u);
}

// Stands for game code that reads the pointer by itself, counting the frames in which Input
// reports a new press.
class PointerWatcher : public Component {
 public:
  int downs = 0;
  void Update() override { downs += Input::GetPointerDown() ? 1 : 0; }
};

TEST_F(UiTest, PressOnAButtonStillReachesOtherPointerReaders) {
  Button* b = MakeButton("b", {100, 100});
  auto* watcher = GameObject::Create("joystick")->AddComponent<PointerWatcher>();
  Input::SetPointer(true, {100, 100});
  e.Step(coretest::kFrameDt);
  EXPECT_TRUE(b->pressed());
  // The overlay must not use up the press: the button and the watcher both see it in the same
  // frame.
  EXPECT_EQ(watcher->downs, 1);
  EXPECT_TRUE(e.overlay().PointerOverWidget());
  Input::SetPointer(true, {400, 400});
  e.Step(coretest::kFrameDt);
  // The pointer is still down but has left the button, so the answer follows the current position
  // and not where the press began.
  EXPECT_FALSE(e.overlay().PointerOverWidget());
}

TEST_F(UiTest, WidgetsListsActiveWidgetsInDrawOrderForReading) {
  RectTransform* hud = Widget("hud", {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}});
  hud->gameObject().AddComponent<Canvas>();
  RectTransform* panel = Widget("panel", {}, &hud->gameObject());
  Text* money = Widget("money", {}, &panel->gameObject())->gameObject().AddComponent<Text>();
  money->text = "000/5.0k";
  Widget("hidden", {}, &panel->gameObject())->gameObject().SetActive(false);
  Widget("label", {}, &hud->gameObject())->gameObject().AddComponent<Text>()->text = "LOADING...0%";
  RectTransform* popup = Widget("popup", {});
  popup->gameObject().AddComponent<Canvas>()->sortOrder = -1;  // drawn first, under the hud

  std::vector<std::string> order, texts;
  // Depth counts the steps down from the root, so money under panel under hud has 2. The inactive
  // widget is left out, and text is null for widgets without a Text component, so it is checked
  // before use.
  for (const eng::Widget& w : e.overlay().Widgets()) {
    order.push_back(w.object->name() + "@" + std::to_string(w.depth));
    if (w.text) texts.push_back(w.text->text);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"popup@0", "hud@0", "panel@1", "money@2", "label@1"}));
  EXPECT_EQ(texts, (std::vector<std::string>{"000/5.0k", "LOADING...0%"}));
}

}  // namespace
