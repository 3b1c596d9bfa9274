#pragma once
// The frame-rate counter: the mean of the per-frame rates over about one second of real time, so
// it keeps counting while an ad holds the game time still.
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/text.h"

class FPS : public eng::Component {
 public:
  eng::Ref<eng::Text> fpsText;  // set per scene object
  float updateInterval = 1.0f;  // seconds of real time per averaging interval
  float accumulated = 0.0f;     // sum of the per-frame rates of the current interval
  float frames = 0.0f;          // frames in the current interval
  float timeRemaining = 0.0f;   // real time left in the current interval
  float fps = 15.0f;            // the average shown
  float lastSample = 0.0f;      // real time of the previous frame

  void Start() override;
  void Update() override;

  // "FPS:" and the rate with two decimals, as the counter shows it.
  static std::string Label(float fps);
};
