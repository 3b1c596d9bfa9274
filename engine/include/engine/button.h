#pragma once
#include <glm/glm.hpp>

#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"

namespace eng {

class Image;

// A clickable overlay widget: it is pressed when the pointer goes down on it and clicks when the
// pointer goes up over it again (see Overlay::ProcessPointer).
class Button : public Component {
 public:
  class ClickedEvent {
   public:
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    // Calls a copy of the list, so listeners may add or remove listeners, or destroy the button.
    void Invoke() const;

   private:
    std::vector<std::function<void()>> listeners_;
  };

  ClickedEvent onClick;
  bool interactable = true;
  // The image the renderer tints with the button's state; optional.
  Ref<Image> targetGraphic;

  // Whether a click can happen now: active, enabled, interactable and not being destroyed.
  bool IsInteractable() const;
  // Held down by the pointer, which is still over it.
  bool pressed() const { return pressed_; }
  // Colour multiplier for targetGraphic: normal, pressed or disabled.
  glm::vec4 tint() const;

 private:
  friend class Overlay;
  bool pressed_ = false;
};

}  // namespace eng
