#pragma once
#include <cstdint>

namespace eng {

// The length of one physics step, in game time. The engine counts its steps in double so that
// the step count over a long run does not drift.
inline constexpr double kFixedStep = 0.02;

// Frame clock of the running engine. Frame times are float, as game code computes with them.
class Time {
 public:
  static constexpr float kFixedDeltaTime = static_cast<float>(kFixedStep);

  // Scaled frame time; during a physics step, the step's length (kFixedStep).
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
