#pragma once
// The platform's sound output (SDL2's audio device) feeding from a mixer: the device's own
// thread calls AudioMixer::Render for each block. Only front-ends with a window open one;
// headless runs never do.
#include <string>

namespace eng {

class AudioMixer;

class AudioDevice {
 public:
  AudioDevice() = default;
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Starts the output; false, with the reason in *error, when the machine has no sound
  // output (the game then plays silent). The mixer must outlive the device.
  bool Open(AudioMixer& mixer, std::string* error);
  void Close();
  bool open() const { return device_ != 0; }
  // The driver in use ("pulseaudio", "alsa", "disk", ...), empty when closed.
  const std::string& driver() const { return driver_; }

 private:
  unsigned device_ = 0;
  bool subsystem_ = false;
  std::string driver_;
};

}  // namespace eng
