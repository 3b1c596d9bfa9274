#pragma once
// The sound mixer: clips synthesised once at start-up, voices mixed into the output on the audio
// thread. The game thread asks for a sound with Play, which only writes a small command into a
// single-producer, single-consumer ring (two atomic indices, no lock, no allocation); the audio
// thread takes the commands at the start of each block it renders. Master volume, mute and the
// pause are atomics read by the audio thread once per block.
//
// Threads: Play, SetVolume, SetMuted, SetPaused and the music's calls from one thread (the game's); Render from one
// other (the audio device's callback), or from a test, which plays the device's part. Clips are
// added before the device starts and never change after, so the audio thread reads them freely.
//
// Timing: a sound asked for before a Render call starts at that block's first frame; a voice
// plays its clip at `pitch` times its speed (linear interpolation between samples), so it lasts
// length / pitch frames. Full voices (kVoices) drop the new sound, as does a full ring.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

// Mono samples in [-1, 1] at the mixer's rate.
struct SoundClip {
  std::vector<float> samples;
};

class AudioMixer {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kVoices = 24;
  static constexpr size_t kQueue = 64;  // commands in flight; a power of two

  using ClipId = int;

  // Clips are numbered from 0 in the order added. Only before rendering starts.
  ClipId AddClip(SoundClip clip);
  size_t clipCount() const { return clips_.size(); }
  const SoundClip& clip(ClipId id) const { return clips_[static_cast<size_t>(id)]; }

  // Game thread. A clip id outside the added ones is ignored; gain and pitch are held to
  // [0, 4] and [0.25, 4]. False when the sound is dropped (unknown clip, full ring).
  bool Play(ClipId id, float gain = 1.0f, float pitch = 1.0f);
  // Sounds asked for that the audio thread has not taken yet.
  size_t pending() const { return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_acquire); }
  void SetVolume(float volume);  // 0 .. 1
  float volume() const { return volume_.load(std::memory_order_relaxed); }
  void SetMuted(bool muted) { muted_.store(muted, std::memory_order_relaxed); }
  bool muted() const { return muted_.load(std::memory_order_relaxed); }
  // Paused (the engine's global audio pause, the app in the background): silence, and the
  // voices wait where they are.
  void SetPaused(bool paused) { paused_.store(paused, std::memory_order_relaxed); }
  bool paused() const { return paused_.load(std::memory_order_relaxed); }

  // A looping background track beside the voices: SetMusic names its clip (-1: none) and its
  // gain; SetMusicOn is the music's own switch, apart from the mute of everything. Game thread;
  // the track loops from its start and picks up where it was when switched on again.
  void SetMusic(ClipId id, float gain);
  void SetMusicOn(bool on) { musicOn_.store(on, std::memory_order_relaxed); }
  bool musicOn() const { return musicOn_.load(std::memory_order_relaxed); }
  ClipId music() const { return musicClip_.load(std::memory_order_relaxed); }

  // Audio thread: mixes `frames` mono frames into `out` (overwriting it).
  void Render(float* out, size_t frames);
  // Voices sounding now (audio thread, or a test between renders).
  int activeVoices() const;

  // The mixer the game plays through, when a front-end has opened an audio device (nullptr in
  // headless runs: sounds asked for then are simply not made).
  static AudioMixer* main();
  static void SetMain(AudioMixer* mixer);

 private:
  struct Command {
    ClipId clip = -1;
    float gain = 1.0f;
    float pitch = 1.0f;
  };
  struct Voice {
    const SoundClip* clip = nullptr;
    double position = 0.0;  // in samples of the clip
    float gain = 1.0f;
    float pitch = 1.0f;
  };
  void TakeCommands();

  std::vector<SoundClip> clips_;
  std::array<Voice, kVoices> voices_{};
  std::array<Command, kQueue> queue_{};
  std::atomic<size_t> head_{0};  // written by the game thread
  std::atomic<size_t> tail_{0};  // written by the audio thread
  std::atomic<float> volume_{0.8f};
  std::atomic<bool> muted_{false};
  std::atomic<bool> paused_{false};
  std::atomic<int> musicClip_{-1};
  std::atomic<float> musicGain_{0.3f};
  std::atomic<bool> musicOn_{true};
  size_t musicPosition_ = 0;  // audio thread only
};

}  // namespace eng
