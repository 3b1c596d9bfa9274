/*
 * Turns clicks on the sound panel into changes of the main audio mixer and writes the mixer's
 * state back into the panel's texts. No copy of the state is kept here: each handler changes the
 * mixer or the panel and then calls RefreshTexts, which reads the mixer afresh. Without a mixer
 * the clicks change no sound.
 */
#include "screens/sound_button.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/audio_mixer.h"

namespace {

void OnClick(const eng::Ref<eng::Button>& button, SoundButton* owner, void (SoundButton::*handler)()) {
  // The listener resolves its Ref at each click, so a click does nothing once the Ref gives null.
  if (eng::Button* b = button.get()) b->onClick.AddListener([self = eng::Ref<SoundButton>(owner), handler] {
      if (SoundButton* s = self.get()) (s->*handler)();
    });
}

}  // namespace

// The button fields are read once, here: one that is empty at this moment gets no listener.
void SoundButton::Awake() {
  OnClick(toggle, this, &SoundButton::TogglePanel);
  OnClick(sound, this, &SoundButton::ToggleSound);
  OnClick(music, this, &SoundButton::ToggleMusic);
  if (eng::Button* b = quieter.get())
    b->onClick.AddListener([self = eng::Ref<SoundButton>(this)] {
      if (SoundButton* s = self.get()) s->ChangeVolume(-kVolumeStep);
    });
  if (eng::Button* b = louder.get())
    b->onClick.AddListener([self = eng::Ref<SoundButton>(this)] {
      if (SoundButton* s = self.get()) s->ChangeVolume(kVolumeStep);
    });
  RefreshTexts();
}

void SoundButton::TogglePanel() {
  eng::GameObject* p = panel.get();
  if (p == nullptr) return;
  p->SetActive(!p->activeSelf());
  RefreshTexts();
}

void SoundButton::ToggleSound() {
  if (eng::AudioMixer* mixer = eng::AudioMixer::main()) mixer->SetMuted(!mixer->muted());
  RefreshTexts();
}

void SoundButton::ToggleMusic() {
  if (eng::AudioMixer* mixer = eng::AudioMixer::main()) mixer->SetMusicOn(!mixer->musicOn());
  RefreshTexts();
}

void SoundButton::ChangeVolume(float by) {
  if (eng::AudioMixer* mixer = eng::AudioMixer::main())
    // Whole tenths, so that ten steps down always reach silence.
    mixer->SetVolume(std::round((mixer->volume() + by) * 10.0f) / 10.0f);
  RefreshTexts();
}

void SoundButton::RefreshTexts() {
  const eng::AudioMixer* mixer = eng::AudioMixer::main();
  if (eng::Text* t = soundText.get()) t->text = mixer == nullptr ? "No sound" : mixer->muted() ? "Sound: Off" : "Sound: On";
  if (eng::Text* t = musicText.get()) t->text = mixer != nullptr && mixer->musicOn() ? "Music: On" : "Music: Off";
  // Rounded to whole percent, so 0.8 reads "80 %"; without a mixer it reads "0 %".
  if (eng::Text* t = volumeText.get())
    t->text = fmt::format("{:.0f} %", mixer ? std::round(mixer->volume() * 100.0f) : 0.0f);
}
