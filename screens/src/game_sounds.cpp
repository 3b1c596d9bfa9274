#include "screens/game_sounds.h"

#include "engine/sound_synth.h"

namespace {

using eng::synth::Make;
using eng::synth::Overlay;
using eng::synth::Tone;
using eng::synth::Wave;

// A rising run of notes, each `step` seconds after the last, ringing `ring` seconds.
eng::SoundClip Arpeggio(std::initializer_list<float> hertz, float step, float ring, float level, Wave wave) {
  eng::SoundClip clip;
  float at = 0.0f;
  for (float hz : hertz) {
    Overlay(clip, Make({.hertz = hz, .seconds = ring, .attack = 0.004f, .level = level, .wave = wave, .overtone = 0.3f}), at);
    at += step;
  }
  return clip;
}

}  // namespace

GameSounds GameSounds::Make(eng::AudioMixer& mixer) {
  GameSounds s;
  // A short bright blip; many in a row read as a stack filling up.
  s.pickUp = mixer.AddClip(eng::synth::Make({.hertz = 1320.0f, .endHertz = 1760.0f, .seconds = 0.06f, .attack = 0.002f,
                                             .level = 0.25f, .wave = Wave::Triangle}));
  // A coin-like ping; the director raises its pitch as the zone's price fills.
  s.pay = mixer.AddClip(eng::synth::Make({.hertz = 988.0f, .seconds = 0.09f, .attack = 0.002f, .level = 0.28f,
                                          .wave = Wave::Sine, .overtone = 0.5f}));
  // Three notes up a major chord.
  s.unlock = mixer.AddClip(Arpeggio({659.3f, 830.6f, 987.8f}, 0.08f, 0.45f, 0.26f, Wave::Triangle));
  // A longer run ending on a held chord.
  eng::SoundClip fanfare = Arpeggio({523.3f, 659.3f, 784.0f, 1046.5f}, 0.12f, 0.35f, 0.24f, Wave::Square);
  for (float hz : {523.3f, 659.3f, 784.0f, 1046.5f})
    Overlay(fanfare, eng::synth::Make({.hertz = hz, .seconds = 1.1f, .attack = 0.02f, .level = 0.12f, .wave = Wave::Triangle}),
            0.5f);
  s.fanfare = mixer.AddClip(std::move(fanfare));
  eng::SoundClip click = eng::synth::Noise(0.025f, 0.3f, 7);
  Overlay(click, eng::synth::Make({.hertz = 2200.0f, .seconds = 0.03f, .attack = 0.001f, .level = 0.2f}), 0.0f);
  s.click = mixer.AddClip(std::move(click));
  s.upgrade = mixer.AddClip(eng::synth::Make({.hertz = 440.0f, .endHertz = 1320.0f, .seconds = 0.35f, .attack = 0.01f,
                                              .level = 0.25f, .wave = Wave::Triangle, .overtone = 0.4f}));
  return s;
}
