#pragma once
#include <cstdint>

namespace eng {

// Frame clock of the running engine. Frame times are float, as game code computes with them.
class Time {
 public:
  static constexpr float kFixedDeltaTime = 0.02f;

  // Scaled frame time; during a physics step, the step's length (0.02 s).
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime() { return kFixedDeltaTime; }
  static float timeScale();
  static void SetTimeScale(float s);
  // Game time (scaled) and real time since start, in seconds.
  static float time();
  static float realtimeSinceStartup();
  static uint64_t frameCount();
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  static bool inFixedTimeStep();
};

}  // namespace eng
