#pragma once
// Building blocks for sounds made at start-up instead of loaded from files: tones with an
// attack-decay envelope, pitch glides, noise bursts, and clips laid over one another. Samples at
// AudioMixer::kSampleRate, mono, in [-1, 1].
#include "engine/audio_mixer.h"

namespace eng::synth {

enum class Wave { Sine, Triangle, Square };

struct Tone {
  float hertz = 440.0f;
  float endHertz = 0.0f;  // above 0: glides to this pitch over the tone
  float seconds = 0.1f;
  float attack = 0.005f;  // seconds to full level
  float level = 0.5f;
  Wave wave = Wave::Sine;
  float overtone = 0.0f;  // level of the octave above, relative to the tone
};

// The tone, fading out exponentially after its attack (to about -60 dB at its end).
SoundClip Make(const Tone& tone);
// A short burst of noise with the same envelope, for clicks and rustles.
SoundClip Noise(float seconds, float level, uint32_t seed = 1);
// `clip` laid into `into` from `atSeconds`, lengthening it as needed.
void Overlay(SoundClip& into, const SoundClip& clip, float atSeconds);
// The greatest absolute sample.
float Peak(const SoundClip& clip);

}  // namespace eng::synth
