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

// Two seconds each of C, A minor, F and G at 120 beats a minute: a soft bass note on every beat
// and a plucked note of the chord on every half beat. Nothing rings past the loop's end, so it
// joins itself without a click.
eng::SoundClip Music() {
  constexpr float kBeat = 0.5f;
  const float roots[4] = {130.81f, 110.0f, 87.31f, 98.0f};
  const float chords[4][3] = {{523.25f, 659.26f, 783.99f},
                              {440.0f, 523.25f, 659.26f},
                              {349.23f, 440.0f, 523.25f},
                              {392.0f, 493.88f, 587.33f}};
  const int steps[8] = {0, 1, 2, 1, 0, 1, 2, 1};
  eng::SoundClip clip;
  clip.samples.assign(static_cast<size_t>(GameSounds::kMusicSeconds * eng::AudioMixer::kSampleRate), 0.0f);
  for (int bar = 0; bar < 4; ++bar)
    for (int beat = 0; beat < 4; ++beat) {
      const float t = 2.0f * static_cast<float>(bar) + kBeat * static_cast<float>(beat);
      Overlay(clip, Make({.hertz = roots[bar], .seconds = 0.42f, .attack = 0.01f, .level = 0.30f, .wave = Wave::Sine}), t);
      for (int half = 0; half < 2; ++half)
        Overlay(clip,
                Make({.hertz = chords[bar][steps[(beat * 2 + half) % 8]], .seconds = 0.2f, .attack = 0.004f,
                      .level = 0.10f, .wave = Wave::Triangle}),
                t + 0.5f * kBeat * static_cast<float>(half));
    }
  clip.samples.resize(static_cast<size_t>(GameSounds::kMusicSeconds * eng::AudioMixer::kSampleRate));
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
  s.music = mixer.AddClip(Music());
  mixer.SetMusic(s.music, kMusicGain);
  return s;
}
