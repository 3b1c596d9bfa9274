#pragma once
// The small steps every overlay builder of this library takes (the upgrade panel, the boot
// screen, the debug panel): a child object, a widget placed by an anchor of its parent or
// stretched over it, a colour fill, a label, a button. Private to the screens library.
#include <glm/glm.hpp>

#include <string_view>

#include "engine/button.h"
#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/image.h"
#include "engine/rect_transform.h"
#include "engine/text.h"
#include "engine/transform.h"

namespace ui_build {

inline constexpr glm::vec4 kWhite{1.0f};

inline eng::GameObject* Child(eng::GameObject& parent, std::string_view name) {
  eng::GameObject* go = eng::GameObject::Create(name);
  go->transform().SetParent(&parent.transform(), false);
  return go;
}

// A fixed-size overlay widget placed by an anchor of its parent.
inline eng::RectTransform* Widget(eng::GameObject& go, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position,
                                  glm::vec2 size) {
  auto* rect = go.AddComponent<eng::RectTransform>();
  rect->SetAnchor(anchor);
  rect->pivot = pivot;
  rect->anchoredPosition = position;
  rect->sizeDelta = size;
  return rect;
}

inline void Stretch(eng::GameObject& go) {
  auto* rect = go.AddComponent<eng::RectTransform>();
  rect->anchorMin = glm::vec2(0.0f);
  rect->anchorMax = glm::vec2(1.0f);
  rect->sizeDelta = glm::vec2(0.0f);
}

inline eng::Image* Fill(eng::GameObject& go, glm::vec4 color, bool takesPointer = true) {
  auto* image = go.AddComponent<eng::Image>();
  image->color = color;
  image->raycastTarget = takesPointer;
  return image;
}

inline eng::Text* Label(eng::GameObject& go, std::string_view text, float fontSize,
                        eng::TextAlignment alignment = eng::TextAlignment::MiddleCenter) {
  auto* t = go.AddComponent<eng::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->alignment = alignment;
  t->color = kWhite;
  return t;
}

// A text filling its parent widget.
inline eng::Text* InnerLabel(eng::GameObject& parent, std::string_view text, float fontSize) {
  eng::GameObject* go = Child(parent, "Text");
  Stretch(*go);
  return Label(*go, text, fontSize);
}

// A hidden plate hung from the top of the screen, on a persistent canvas of its own above the
// game's UI: the notices that outlive a scene change.
inline eng::GameObject* TopNoticePlate(std::string_view rootName, int sortOrder, float fromTop, glm::vec2 size) {
  eng::GameObject* root = eng::GameObject::Create(rootName);
  root->AddComponent<eng::RectTransform>();
  root->AddComponent<eng::Canvas>()->sortOrder = sortOrder;
  eng::Engine::Get().DontDestroyOnLoad(root);
  eng::GameObject* plate = Child(*root, "Plate");
  Widget(*plate, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -fromTop}, size);
  plate->SetActive(false);
  return plate;
}

inline eng::Button* ButtonOn(eng::GameObject& go, glm::vec4 color) {
  eng::Image* image = Fill(go, color);
  auto* button = go.AddComponent<eng::Button>();
  button->targetGraphic = image;
  return button;
}

}  // namespace ui_build
