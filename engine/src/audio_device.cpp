/*
 * Feeds an AudioMixer to the sound hardware through SDL, or, in a build without
 * STACKYARD_SDL_AUDIO, refuses to open with a message. After Open, SDL calls Callback on its own
 * thread for each block, so the mixer must outlive the device until Close.
 */
#include "engine/audio_device.h"

#include "engine/audio_mixer.h"

#ifndef STACKYARD_SDL_AUDIO

namespace eng {

AudioDevice::~AudioDevice() = default;

bool AudioDevice::Open(AudioMixer&, std::string* error) {
  if (error) *error = "this build has no sound output (built without SDL2)";
  return false;
}

void AudioDevice::Close() {}

}  // namespace eng

#else

#include <SDL.h>

namespace eng {
namespace {

// SDL counts in bytes: a block of 512 mono float frames arrives as 2048 and is rendered as 512
// samples.
void Callback(void* user, Uint8* stream, int bytes) {
  static_cast<AudioMixer*>(user)->Render(reinterpret_cast<float*>(stream),
                                         static_cast<size_t>(bytes) / sizeof(float));
}

}  // namespace

AudioDevice::~AudioDevice() { Close(); }

bool AudioDevice::Open(AudioMixer& mixer, std::string* error) {
  Close();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = AudioMixer::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;  // about 12 ms a block
  want.callback = Callback;
  want.userdata = &mixer;
  // The mixer speaks exactly this format; SDL converts for the hardware.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device_ == 0) {
    // The message is copied before Close, whose SDL calls could replace it.
    if (error) *error = SDL_GetError();
    Close();
    return false;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  driver_ = driver ? driver : "";
  // SDL opens a device paused; the callbacks begin here.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioDevice::Close() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
  driver_.clear();
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystem_ = false;
}

}  // namespace eng

#endif
