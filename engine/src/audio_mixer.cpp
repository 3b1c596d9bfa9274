/*
 * Mixes sound clips into a single-channel float buffer, with one looping music track added on top.
 * Play puts commands into a ring queue, and Render turns them into voices before it mixes. Volume,
 * mute, pause and music settings reach Render as relaxed atomics, so a change takes effect at the
 * next call. Voices point into clips_, so a clip must stay in place while it sounds.
 */
#include "engine/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

AudioMixer* gMain = nullptr;

// Keeps loud moments from clipping hard: linear up to 0.6, then bending towards 1.
float SoftClip(float x) {
  const float a = std::fabs(x);
  if (a <= 0.6f) return x;
  // At 1.0 the excess of 0.4 gives tanh(1), about 0.76, so the result is about 0.905.
  const float bent = 0.6f + 0.4f * std::tanh((a - 0.6f) / 0.4f);
  return x < 0.0f ? -bent : bent;
}

}  // namespace

AudioMixer* AudioMixer::main() { return gMain; }
void AudioMixer::SetMain(AudioMixer* mixer) { gMain = mixer; }

AudioMixer::ClipId AudioMixer::AddClip(SoundClip clip) {
  clips_.push_back(std::move(clip));
  return static_cast<ClipId>(clips_.size() - 1);
}

bool AudioMixer::Play(ClipId id, float gain, float pitch) {
  if (id < 0 || static_cast<size_t>(id) >= clips_.size()) return false;
  const size_t head = head_.load(std::memory_order_relaxed);
  // Both counters only grow and are wrapped at the slot index, so their difference is the number
  // of waiting commands.
  if (head - tail_.load(std::memory_order_acquire) >= kQueue) return false;  // full: the sound is dropped
  queue_[head % kQueue] = {id, std::clamp(gain, 0.0f, 4.0f), std::clamp(pitch, 0.25f, 4.0f)};
  // Stored after the slot is written, so a reader that sees the new head also sees the whole
  // command. Calls to Play must not overlap, as head_ is read and stored in separate steps.
  head_.store(head + 1, std::memory_order_release);
  return true;
}

void AudioMixer::SetVolume(float volume) { volume_.store(std::clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed); }

void AudioMixer::TakeCommands() {
  size_t tail = tail_.load(std::memory_order_relaxed);
  const size_t head = head_.load(std::memory_order_acquire);
  for (; tail != head; ++tail) {
    const Command& c = queue_[tail % kQueue];
    auto free = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.clip == nullptr; });
    // With no free voice the command is still consumed and its sound is lost.
    if (free != voices_.end()) *free = {&clips_[static_cast<size_t>(c.clip)], 0.0, c.gain, c.pitch};
  }
  tail_.store(tail, std::memory_order_release);
}

int AudioMixer::activeVoices() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.clip != nullptr; }));
}

void AudioMixer::Render(float* out, size_t frames) {
  std::fill(out, out + frames, 0.0f);
  // Runs even while paused, so sounds played then hold voices and start on resume.
  TakeCommands();
  if (paused_.load(std::memory_order_relaxed)) return;
  const float master = muted_.load(std::memory_order_relaxed) ? 0.0f : volume_.load(std::memory_order_relaxed);
  for (Voice& v : voices_) {
    if (!v.clip) continue;
    const std::vector<float>& s = v.clip->samples;
    // An empty clip gives -1, which frees the voice before any sample is read.
    const double last = static_cast<double>(s.size()) - 1.0;
    for (size_t i = 0; i < frames; ++i) {
      if (v.position > last) {
        v.clip = nullptr;
        break;
      }
      const auto k = static_cast<size_t>(v.position);
      const float frac = static_cast<float>(v.position - static_cast<double>(k));
      const float a = s[k];
      const float b = k + 1 < s.size() ? s[k + 1] : 0.0f;
      out[i] += (a + (b - a) * frac) * v.gain;
      v.position += v.pitch;
    }
  }
  const int music = musicClip_.load(std::memory_order_relaxed);
  if (music >= 0 && static_cast<size_t>(music) < clips_.size() && musicOn_.load(std::memory_order_relaxed)) {
    const std::vector<float>& s = clips_[static_cast<size_t>(music)].samples;
    const float gain = musicGain_.load(std::memory_order_relaxed);
    if (!s.empty())
      for (size_t i = 0; i < frames; ++i) {
        // SetMusic keeps the position, so this check also wraps one that lies beyond the end of a
        // shorter new clip.
        if (musicPosition_ >= s.size()) musicPosition_ = 0;
        out[i] += s[musicPosition_++] * gain;
      }
  }
  for (size_t i = 0; i < frames; ++i) out[i] = SoftClip(out[i] * master);
}

void AudioMixer::SetMusic(ClipId id, float gain) {
  musicGain_.store(std::clamp(gain, 0.0f, 1.0f), std::memory_order_relaxed);
  musicClip_.store(id >= 0 && static_cast<size_t>(id) < clips_.size() ? id : -1, std::memory_order_relaxed);
}

}  // namespace eng
