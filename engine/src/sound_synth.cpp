/*
 * Builds sound clips from arithmetic alone. Make and Noise compute a length in samples, fill it
 * with a waveform or pseudo-random values and scale each sample by a shared envelope. Overlay
 * mixes clips by adding samples without limiting, so Peak can tell how loud the sum became.
 */
#include "engine/sound_synth.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace eng::synth {
namespace {

constexpr float kRate = static_cast<float>(AudioMixer::kSampleRate);

float Shape(Wave wave, float phase) {  // phase in turns
  const float p = phase - std::floor(phase);
  switch (wave) {
    case Wave::Sine: return std::sin(glm::two_pi<float>() * p);
    // Runs from 1 at phase 0 through 0 at 0.25 to -1 at 0.5, then back up.
    case Wave::Triangle: return 4.0f * std::fabs(p - 0.5f) - 1.0f;
    case Wave::Square: return p < 0.5f ? 0.7f : -0.7f;  // softer than full scale
  }
  return 0.0f;
}

// 1 after the attack, falling by 60 dB over the rest.
float Envelope(float t, float attack, float seconds) {
  if (t < attack) return attack > 0.0f ? t / attack : 1.0f;
  // The lower bound avoids dividing by zero when the attack fills the whole sound.
  const float rest = std::max(seconds - attack, 1e-4f);
  return std::exp(-6.9f * (t - attack) / rest);
}

size_t Frames(float seconds) { return static_cast<size_t>(std::max(seconds, 0.0f) * kRate); }

}  // namespace

SoundClip Make(const Tone& tone) {
  SoundClip clip;
  const size_t n = Frames(tone.seconds);
  clip.samples.resize(n);
  double phase = 0.0;
  for (size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float u = tone.seconds > 0.0f ? t / tone.seconds : 0.0f;
    const float hz = tone.endHertz > 0.0f ? tone.hertz + (tone.endHertz - tone.hertz) * u : tone.hertz;
    // Summing the phase step by step keeps the wave continuous while the pitch glides; double
    // limits the rounding drift.
    phase += static_cast<double>(hz) / kRate;
    const auto p = static_cast<float>(phase - std::floor(phase));
    float s = Shape(tone.wave, p);
    // Adds the same wave an octave higher; the division keeps the sum within the range of a single
    // wave.
    if (tone.overtone > 0.0f) s = (s + tone.overtone * Shape(tone.wave, 2.0f * p)) / (1.0f + tone.overtone);
    clip.samples[i] = tone.level * Envelope(t, tone.attack, tone.seconds) * s;
  }
  return clip;
}

SoundClip Noise(float seconds, float level, uint32_t seed) {
  SoundClip clip;
  const size_t n = Frames(seconds);
  clip.samples.resize(n);
  // The shifts below would turn 0 into 0 forever, so a zero seed is replaced.
  uint32_t x = seed ? seed : 1;
  for (size_t i = 0; i < n; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // The top 24 bits, 0 to 16777215, map to -1 up to just below 1.
    const float white = static_cast<float>(x >> 8) * (2.0f / 16777216.0f) - 1.0f;
    clip.samples[i] = level * Envelope(static_cast<float>(i) / kRate, 0.001f, seconds) * white;
  }
  return clip;
}

void Overlay(SoundClip& into, const SoundClip& clip, float atSeconds) {
  const size_t at = Frames(atSeconds);
  // Grows the target with silence when needed, but never shortens it.
  if (into.samples.size() < at + clip.samples.size()) into.samples.resize(at + clip.samples.size(), 0.0f);
  for (size_t i = 0; i < clip.samples.size(); ++i) into.samples[at + i] += clip.samples[i];
}

float Peak(const SoundClip& clip) {
  float peak = 0.0f;
  for (float s : clip.samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

}  // namespace eng::synth
