#pragma once
// Shows the hint of the mission the guide is at, at the top of the screen under the money, while
// that mission runs; nothing once it is done or when the guide is finished. It only reads the
// guide and never moves it on, except that once the level is over (its next-level screen open)
// it hides the hint and clears the guide's pointers for good. The plate takes no presses:
// steering goes on under it.
#include <string_view>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/text.h"

class MissionHint : public eng::Component {
 public:
  eng::Ref<eng::GameObject> plate;  // shown while there is a hint
  eng::Ref<eng::Text> text;

  // The hint of the guide's current mission while it listens; empty otherwise.
  static std::string_view Current();
  // The level's next-level screen is open.
  static bool LevelOver();

  void Update() override;

 private:
  bool guideCleared_ = false;
};
