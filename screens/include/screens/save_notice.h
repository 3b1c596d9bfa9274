#pragma once
// Tells the player, once a run, that progress is not reaching the disk (a full disk, a folder
// that cannot be written): the warnings go to the log, which a player on a phone never reads.
// The plate shows for a few seconds of real time, so it also counts down under an ad, then the
// component stops updating.
#include <cstdint>

#include "engine/component.h"
#include "engine/ref.h"

namespace eng {
class GameObject;
}

class SaveNotice : public eng::Component {
 public:
  static constexpr const char* kText = "Progress could not be saved";
  static constexpr float kShowSeconds = 6.0f;

  eng::Ref<eng::GameObject> plate;  // set by Build

  // The persistent object with its hidden plate, at the top of the screen above the game's UI.
  static SaveNotice* Build();

  void Update() override;

  bool shown() const { return shownAt_ >= 0.0f; }

 private:
  float shownAt_ = -1.0f;  // real time the plate appeared
};
