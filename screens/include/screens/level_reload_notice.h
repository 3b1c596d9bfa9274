#pragma once
// What a designer's live reload of the level file came to, on screen: "Level reloaded" for a
// moment, or the reader's message (the file, the JSON path and what is wrong) on a plate of its
// own colour while the old level plays on. Persistent, so the reload's scene change keeps it;
// made on the first reload, and shown for a few seconds of real time.
#include <string>

#include "engine/component.h"
#include "engine/ref.h"

namespace eng {
class GameObject;
class Image;
class Text;
}  // namespace eng

class LevelReloadNotice : public eng::Component {
 public:
  static constexpr float kShowSeconds = 4.0f;
  static constexpr float kErrorSeconds = 12.0f;
  // The plates' colours: a test finds the error plate in a screenshot by it.
  static constexpr float kErrorColor[4] = {0.8f, 0.1f, 0.7f, 1.0f};
  static constexpr float kDoneColor[4] = {0.1f, 0.4f, 0.75f, 1.0f};

  // Shows `text` (an error in the error colour), making the notice first if need be.
  static void Show(const std::string& text, bool error);
  // The notice of this run, if one was made.
  static LevelReloadNotice* Find();

  void Update() override;

  bool showing() const;
  const std::string& text() const;

  eng::Ref<eng::GameObject> plate;
  eng::Ref<eng::Image> fill;
  eng::Ref<eng::Text> label;

 private:
  float shownAt_ = -1.0f;  // real time the plate appeared
  float showFor_ = 0.0f;
};
