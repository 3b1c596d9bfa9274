#pragma once
// The headless front-end: no window, a fixed frame time, as fast as the machine goes.
#include <cstdint>
#include <string>

#include "app_options.h"

namespace app {

struct SimOptions {
  double seconds = 10.0;            // simulated time to run, at the fixed frame time
  float frameTime = 1.0f / 60.0f;   // unscaled length of every frame
};

struct SimReport {
  uint64_t frames = 0;
  float frameTime = 0;
  double gameTime = 0;     // the engine's game time at the end (scaled by the time scale)
  double wallSeconds = 0;  // real time spent stepping
  std::string scene;       // active scene at the end
  bool quitByGame = false; // the game asked to quit before the time was up

  // How many times faster than real time the frames ran.
  double SpeedUp() const;
  // The lines `stackyard sim` prints.
  std::string Format() const;
};

class HeadlessApp {
 public:
  HeadlessApp(AppOptions options, SimOptions sim);

  // Frames needed to cover `seconds` at `frameTime`; a partial last frame counts as one.
  static uint64_t FramesFor(double seconds, float frameTime);

  // Builds an engine, enters the boot scene, steps the frames, then sends the quit event.
  SimReport Run();

 private:
  AppOptions options_;
  SimOptions sim_;
};

}  // namespace app
