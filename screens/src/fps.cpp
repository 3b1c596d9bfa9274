#include "screens/fps.h"

#include <fmt/format.h>

#include "engine/engine.h"
#include "engine/time.h"

void FPS::Start() {
  eng::Engine::Get().DontDestroyOnLoad(&gameObject());
  timeRemaining = updateInterval;
  lastSample = eng::Time::realtimeSinceStartup();
}

void FPS::Update() {
  const float now = eng::Time::realtimeSinceStartup();
  const float dt = now - lastSample;
  // The first-frame hook and the first update share one frame's clock: a frame of no measurable
  // length has no rate, so it is left out of the average instead of adding an infinite one.
  if (dt > 0.0f) {
    frames += 1.0f;
    lastSample = now;
    timeRemaining -= dt;
    accumulated += 1.0f / dt;
    if (!(timeRemaining > 0.0f)) {
      fps = accumulated / frames;
      accumulated = 0.0f;
      frames = 0.0f;
      timeRemaining = updateInterval;
    }
  }
  if (eng::Text* text = fpsText.get()) text->text = Label(fps);
}

std::string FPS::Label(float value) { return fmt::format("FPS:{:.2f}", value); }
