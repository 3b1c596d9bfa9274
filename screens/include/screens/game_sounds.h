#pragma once
// The game's sound effects, synthesised at start-up into a mixer: a pick-up tick, a pay tick
// (played higher as a zone fills), an unlock chime, a level fanfare, a button click and an
// upgrade sweep; and an eight-second music loop, set as the mixer's music.
#include "engine/audio_mixer.h"

struct GameSounds {
  eng::AudioMixer::ClipId pickUp = -1;
  eng::AudioMixer::ClipId pay = -1;
  eng::AudioMixer::ClipId unlock = -1;
  eng::AudioMixer::ClipId fanfare = -1;
  eng::AudioMixer::ClipId click = -1;
  eng::AudioMixer::ClipId upgrade = -1;
  eng::AudioMixer::ClipId music = -1;
  static constexpr float kMusicSeconds = 8.0f;
  static constexpr float kMusicGain = 0.35f;  // under the effects

  // Adds the clips to `mixer` (before its device starts) and makes the loop its music.
  static GameSounds Make(eng::AudioMixer& mixer);
};
