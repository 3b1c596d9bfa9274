// The mixer rendered into buffers, as the audio thread would: what sounds when, how loud, for
// how long, and what mute, volume and the pause do.
#include "engine/audio_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/sound_synth.h"

namespace {

using eng::AudioMixer;
using eng::SoundClip;

// A clip of `n` samples all at `level`: its level and length read straight off the output.
SoundClip Flat(size_t n, float level) { return SoundClip{std::vector<float>(n, level)}; }

std::vector<float> Render(AudioMixer& m, size_t frames) {
  std::vector<float> out(frames, -9.0f);
  m.Render(out.data(), frames);
  return out;
}

size_t Sounding(const std::vector<float>& v) {
  return static_cast<size_t>(std::count_if(v.begin(), v.end(), [](float s) { return std::fabs(s) > 1e-6f; }));
}

TEST(AudioMixer, ASoundStartsAtTheNextBlockAndLastsItsLengthOverPitch) {
  struct Case {
    float pitch;
    size_t heard;  // frames
  };
  for (const Case& c : {Case{1.0f, 1000}, Case{2.0f, 500}, Case{0.5f, 1999}}) {
    AudioMixer m;
    m.SetVolume(1.0f);
    const auto clip = m.AddClip(Flat(1000, 0.25f));
    EXPECT_EQ(Sounding(Render(m, 256)), 0u) << "nothing asked for yet";
    m.Play(clip, 1.0f, c.pitch);
    std::vector<float> out = Render(m, 4096);
    EXPECT_NEAR(out[0], 0.25f, 1e-6f) << "from the block's first frame";
    EXPECT_EQ(Sounding(out), c.heard) << "pitch " << c.pitch;
    EXPECT_EQ(m.activeVoices(), 0);
  }
}

TEST(AudioMixer, LevelsFollowGainVolumeAndVoicesAdd) {
  AudioMixer m;
  const auto clip = m.AddClip(Flat(100, 0.2f));
  m.SetVolume(0.5f);
  m.Play(clip, 1.0f);
  m.Play(clip, 2.0f);
  std::vector<float> out = Render(m, 100);
  EXPECT_NEAR(out[10], (0.2f + 0.4f) * 0.5f, 1e-6f);
  // Loud sums bend below full scale instead of clipping.
  m.SetVolume(1.0f);
  for (int i = 0; i < 8; ++i) m.Play(clip, 4.0f);
  out = Render(m, 100);
  EXPECT_GT(out[10], 0.9f);
  EXPECT_LE(out[10], 1.0f);
}

TEST(AudioMixer, MuteSilencesWithoutHoldingSoundsBackAndPauseHoldsThem) {
  AudioMixer m;
  m.SetVolume(1.0f);
  const auto clip = m.AddClip(Flat(300, 0.3f));
  m.SetMuted(true);
  m.Play(clip);
  EXPECT_EQ(Sounding(Render(m, 200)), 0u);
  m.SetMuted(false);
  // Muted time went by: 100 frames are left.
  EXPECT_EQ(Sounding(Render(m, 400)), 100u);

  m.Play(clip);
  m.SetPaused(true);
  EXPECT_EQ(Sounding(Render(m, 400)), 0u);
  EXPECT_EQ(m.activeVoices(), 1) << "waits where it was";
  m.SetPaused(false);
  EXPECT_EQ(Sounding(Render(m, 400)), 300u);
}

TEST(AudioMixer, TheMusicLoopsUnderItsOwnSwitchAndTheMute) {
  AudioMixer m;
  SoundClip ramp;
  for (int i = 0; i < 100; ++i) ramp.samples.push_back(0.001f * static_cast<float>(i + 1));
  m.SetMusic(m.AddClip(ramp), 1.0f);
  m.SetVolume(1.0f);
  // 250 frames: the track twice and a half, from its start each time.
  const std::vector<float> out = Render(m, 250);
  EXPECT_EQ(Sounding(out), 250u);
  EXPECT_NEAR(out[0], out[100], 1e-6f);
  EXPECT_NEAR(out[149], out[249], 1e-6f);
  EXPECT_GT(out[99], out[98]);
  m.SetMusicOn(false);
  EXPECT_EQ(Sounding(Render(m, 100)), 0u);
  // Switched on again it goes on from where it stopped: frame 250 is the track's 50th sample.
  m.SetMusicOn(true);
  EXPECT_NEAR(Render(m, 1)[0], out[50], 1e-6f);
  m.SetMuted(true);
  EXPECT_EQ(Sounding(Render(m, 100)), 0u);
  m.SetMuted(false);
  m.SetMusic(-1, 1.0f);
  EXPECT_EQ(Sounding(Render(m, 100)), 0u);
}

TEST(AudioMixer, UnknownClipsAndAFullMixerDropSoundsQuietly) {
  AudioMixer m;
  const auto clip = m.AddClip(Flat(10000, 0.01f));
  m.Play(-1);
  m.Play(7);
  for (int i = 0; i < AudioMixer::kVoices + 5; ++i) m.Play(clip);
  Render(m, 64);
  EXPECT_EQ(m.activeVoices(), AudioMixer::kVoices);
  // More commands than the ring holds between two blocks: the extra ones are dropped.
  AudioMixer q;
  const auto short_clip = q.AddClip(Flat(10, 0.01f));
  for (size_t i = 0; i < AudioMixer::kQueue + 10; ++i) q.Play(short_clip);
  Render(q, 64);
  EXPECT_EQ(q.activeVoices(), 0);
}

TEST(AudioMixer, TheGameThreadAndTheAudioThreadHandOverWithoutLoss) {
  AudioMixer m;
  m.SetVolume(1.0f);
  const auto clip = m.AddClip(Flat(1, 0.001f));
  constexpr int kSounds = 2000;
  std::atomic<bool> done{false};
  double heard = 0;
  std::thread audio([&] {
    std::vector<float> out(8);
    while (!done.load()) {
      m.Render(out.data(), out.size());
      for (float s : out) heard += s;
    }
    m.Render(out.data(), out.size());
    for (float s : out) heard += s;
  });
  for (int i = 0; i < kSounds;) {
    // A frame's worth of sounds (fewer than the voices), then wait until the audio thread has
    // taken them.
    for (int k = 0; k < 16 && i < kSounds; ++k, ++i) EXPECT_TRUE(m.Play(clip));
    while (m.pending() > 0) std::this_thread::yield();
  }
  done = true;
  audio.join();
  EXPECT_NEAR(heard, kSounds * 0.001, 1e-6);
}

TEST(SoundSynth, TonesHaveTheirLengthAttackAndDecay) {
  const SoundClip c = eng::synth::Make({.hertz = 1000.0f, .seconds = 0.1f, .attack = 0.01f, .level = 0.5f});
  ASSERT_EQ(c.samples.size(), 4410u);
  EXPECT_NEAR(eng::synth::Peak(c), 0.5f, 0.02f);
  auto peakOf = [&](size_t from, size_t to) {
    float p = 0;
    for (size_t i = from; i < to; ++i) p = std::max(p, std::fabs(c.samples[i]));
    return p;
  };
  EXPECT_LT(peakOf(0, 100), 0.15f) << "still rising";
  EXPECT_LT(peakOf(4000, 4410), 0.01f) << "faded out by the end";
  SoundClip sum = eng::synth::Noise(0.05f, 0.3f);
  eng::synth::Overlay(sum, c, 0.1f);
  EXPECT_EQ(sum.samples.size(), 4410u + 4410u);
}

}  // namespace
