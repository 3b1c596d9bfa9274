/*
 * Lays out the UI widgets on request and turns pointer state into button presses and clicks.
 * Widgets rebuilds one flat list from the registered rect transforms, parents before children and
 * lower sort orders first, so the list runs from back to front. TopmostAt reads it backwards for
 * hit tests, ButtonAt builds on that, and ProcessPointer uses ButtonAt to follow one pressed
 * button from press to release.
 */
#include <algorithm>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/services.h"
#include "engine/ui.h"

namespace eng {

Overlay::Overlay(Engine& engine) : engine_(engine) {}

Overlay::~Overlay() = default;

glm::vec2 Overlay::screenSize() const {
  const Services& s = engine_.services();
  return {static_cast<float>(s.screenWidth()), static_cast<float>(s.screenHeight())};
}

void Overlay::Register(RectTransform* rt) {
  // Widgets() prunes too; this bounds the list in runs that never ask for it.
  if (registry_.size() >= pruneAt_) {
    std::erase_if(registry_, [](const Ref<RectTransform>& r) { return !r; });
    // Waiting for double the survivors keeps pruning rare: 100 live entries set the next prune at
    // 200, while 10 set it at the minimum of 64.
    pruneAt_ = std::max<size_t>(64, registry_.size() * 2);
  }
  registry_.emplace_back(rt);
}

void Overlay::Walk(RectTransform& rt, const Rect& parent, bool isRoot, int depth) {
  GameObject& go = rt.gameObject();
  if (!go.activeInHierarchy() || go.pendingDestroy()) return;
  Widget w;
  w.object = &go;
  w.rect = &rt;
  // A root with a Canvas fills the whole screen rect; any other widget is placed by RectIn within
  // its parent.
  w.screenRect = isRoot && go.GetComponent<Canvas>() ? parent : rt.RectIn(parent);
  w.depth = depth;
  if (Image* img = go.GetComponent<Image>(); img && img->enabled()) w.image = img;
  if (Text* txt = go.GetComponent<Text>(); txt && txt->enabled()) w.text = txt;
  if (Button* b = go.GetComponent<Button>(); b && b->enabled()) w.button = b;
  const Rect rect = w.screenRect;
  widgets_.push_back(w);
  for (Transform* child : go.transform().children())
    if (auto* crt = child->gameObject().GetComponent<RectTransform>())
      Walk(*crt, rect, false, depth + 1);
}

// The returned list is rebuilt in place by each call, so a reference kept from before shows the
// new contents, and TopmostAt and ButtonAt rebuild it too.
const std::vector<Widget>& Overlay::Widgets() {
  std::erase_if(registry_, [](const Ref<RectTransform>& r) { return !r; });
  roots_.clear();
  for (const Ref<RectTransform>& ref : registry_) {
    RectTransform* rt = ref.get();
    const GameObject& go = rt->gameObject();
    if (!go.activeInHierarchy() || go.pendingDestroy() || rt->parentRectTransform()) continue;
    const Canvas* canvas = go.GetComponent<Canvas>();
    roots_.push_back({canvas ? canvas->sortOrder : 0, rt->serial(), rt});
  }
  std::sort(roots_.begin(), roots_.end(), [](const Root& a, const Root& b) {
    // The serial settles equal sort orders, since std::sort alone promises no order among equals.
    return a.sortOrder != b.sortOrder ? a.sortOrder < b.sortOrder : a.serial < b.serial;
  });
  widgets_.clear();
  const Rect screen = screenRect();
  for (const Root& r : roots_) Walk(*r.rt, screen, true, 0);
  return widgets_;
}

GameObject* Overlay::TopmostAt(glm::vec2 p) {
  const std::vector<Widget>& ws = Widgets();
  for (auto it = ws.rbegin(); it != ws.rend(); ++it) {
    // Text alone lets the pointer through to whatever lies behind it.
    const bool takesPointer = (it->image && it->image->raycastTarget) || it->button;
    if (takesPointer && it->screenRect.Contains(p)) return it->object;
  }
  return nullptr;
}

Button* Overlay::ButtonAt(glm::vec2 p) {
  GameObject* hit = TopmostAt(p);
  // The press goes to the hit widget or, like an icon on a button, up to the nearest button.
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
    if (Button* b = t->gameObject().GetComponent<Button>(); b && b->enabled()) return b;
  return nullptr;
}

bool Overlay::PointerOverWidget() { return TopmostAt(engine_.pointer().position) != nullptr; }

void Overlay::ClearPressed() {
  if (Button* b = pressed_.get()) b->pressed_ = false;
  pressed_ = nullptr;
}

void Overlay::ProcessPointer() {
  const glm::vec2 p = engine_.pointer().position;
  if (engine_.pointerDown()) {
    ClearPressed();
    Button* b = ButtonAt(p);
    if (b && b->IsInteractable()) {
      pressed_ = b;
      b->pressed_ = true;
    }
    return;
  }
  Button* pressed = pressed_.get();
  if (!pressed) return;
  if (engine_.pointerUp()) {
    // A click needs the release to land on the button that took the press, and that button to be
    // interactable still.
    const bool click = pressed->IsInteractable() && ButtonAt(p) == pressed;
    ClearPressed();
    // Nothing of the button is touched after this: a listener may destroy it.
    if (click) pressed->onClick.Invoke();
  } else if (engine_.pointer().held) {
    // Sliding off the button lifts its pressed look and sliding back restores it; pressed_ itself
    // stays, so the press can still end in a click.
    pressed->pressed_ = ButtonAt(p) == pressed;
  } else {
    ClearPressed();  // released without an up event (the pointer state was reset)
  }
}

}  // namespace eng
