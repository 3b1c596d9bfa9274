#pragma once
// The game's sound effects, synthesised at start-up into a mixer: a pick-up tick, a pay tick
// (played higher as a zone fills), an unlock chime, a level fanfare, a button click and an
// upgrade sweep.
#include "engine/audio_mixer.h"

struct GameSounds {
  eng::AudioMixer::ClipId pickUp = -1;
  eng::AudioMixer::ClipId pay = -1;
  eng::AudioMixer::ClipId unlock = -1;
  eng::AudioMixer::ClipId fanfare = -1;
  eng::AudioMixer::ClipId click = -1;
  eng::AudioMixer::ClipId upgrade = -1;

  // Adds the clips to `mixer` (before its device starts).
  static GameSounds Make(eng::AudioMixer& mixer);
};
