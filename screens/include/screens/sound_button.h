#pragma once
// The HUD's sound button, for a finger as for a mouse: a round button in the top-right corner
// opens a small panel with the sound's switch (mute of everything), the music's own switch and
// the volume in steps of a tenth. It works the mixer the game plays through; in a run without
// sound (headless) the panel still opens and says so. The settings live in the mixer, which
// outlives the level's scene, so they hold across level changes for as long as the app runs.
#include "engine/button.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/text.h"

class SoundButton : public eng::Component {
 public:
  eng::Ref<eng::Button> toggle;  // opens and closes the panel
  eng::Ref<eng::GameObject> panel;
  eng::Ref<eng::Button> sound;
  eng::Ref<eng::Button> music;
  eng::Ref<eng::Button> quieter;
  eng::Ref<eng::Button> louder;
  eng::Ref<eng::Text> soundText;
  eng::Ref<eng::Text> musicText;
  eng::Ref<eng::Text> volumeText;

  static constexpr float kVolumeStep = 0.1f;

  void TogglePanel();
  void ToggleSound();
  void ToggleMusic();
  void ChangeVolume(float by);
  // Writes the labels from the mixer: "Sound: On", "Music: Off", "80 %".
  void RefreshTexts();

  void Awake() override;
};
