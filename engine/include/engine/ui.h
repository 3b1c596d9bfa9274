#pragma once
// The screen overlay: widgets are components on ordinary scene objects (RectTransform for the
// layout, Image, Text, Button), grouped in trees whose roots are the objects with a
// RectTransform and no RectTransform parent. The Overlay orders them for drawing and hit tests
// and turns the pointer into button clicks. Headless runs keep all of it as data.
//
// Order: roots by Canvas::sortOrder (no Canvas: 0), equal orders by creation; within a tree,
// depth first, a parent before its children, children in sibling order. Later is on top.
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

#include "engine/button.h"
#include "engine/canvas.h"
#include "engine/image.h"
#include "engine/rect_transform.h"
#include "engine/ref.h"
#include "engine/text.h"

namespace eng {

class Engine;
class GameObject;

// One active widget object as the renderer sees it, in draw order.
struct Widget {
  GameObject* object = nullptr;
  RectTransform* rect = nullptr;
  Rect screenRect;
  Image* image = nullptr;    // its enabled Image, if any
  Text* text = nullptr;      // its enabled Text, if any
  Button* button = nullptr;  // its enabled Button, if any
  int depth = 0;             // levels below its root
};

class Overlay {
 public:
  explicit Overlay(Engine& engine);
  ~Overlay();
  Overlay(const Overlay&) = delete;
  Overlay& operator=(const Overlay&) = delete;

  // Input phase, after the frame's pointer state is set: on pointer down the interactable button
  // under the pointer becomes the pressed one; on pointer up over that same button, still
  // interactable, its listeners run once. The pointer is never consumed: other code (the
  // joystick) sees the same presses.
  void ProcessPointer();

  // The root rectangle, in pixels: the screen size the engine's services hold (Screen::SetSize).
  glm::vec2 screenSize() const;
  Rect screenRect() const { return Rect{{0.0f, 0.0f}, screenSize()}; }

  // Every active widget object in draw order (valid until the next call).
  const std::vector<Widget>& Widgets();
  // The topmost active widget under the point that takes the pointer: an enabled Image with
  // raycastTarget, or an enabled Button. nullptr when the point is over the 3D world only.
  GameObject* TopmostAt(glm::vec2 screenPoint);
  // The button a press at the point reaches: the nearest enabled Button on the topmost hit or
  // its parents (it may be non-interactable, and then it still blocks those below).
  Button* ButtonAt(glm::vec2 screenPoint);
  bool PointerOverWidget();
  Button* pressedButton() const { return pressed_.get(); }

  // Called by RectTransform's constructor.
  void Register(RectTransform* rt);

 private:
  void Walk(RectTransform& rt, const Rect& parent, bool isRoot, int depth);
  void ClearPressed();

  Engine& engine_;
  std::vector<Ref<RectTransform>> registry_;  // every RectTransform made; emptied Refs pruned
  size_t pruneAt_ = 64;
  struct Root {
    int sortOrder;
    uint64_t serial;
    RectTransform* rt;
  };
  std::vector<Root> roots_;
  std::vector<Widget> widgets_;
  Ref<Button> pressed_;
};

}  // namespace eng
