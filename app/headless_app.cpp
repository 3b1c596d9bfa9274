#include "headless_app.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "build_list.h"
#include "engine/engine.h"

namespace app {

double SimReport::SpeedUp() const {
  if (wallSeconds <= 0) return std::numeric_limits<double>::infinity();
  return frames * static_cast<double>(frameTime) / wallSeconds;
}

std::string SimReport::Format() const {
  std::string out;
  out += fmt::format("scene: {}\n", scene);
  out += fmt::format("frames: {}\n", frames);
  out += fmt::format("frame time: {:.6f} s\n", frameTime);
  out += fmt::format("game time: {:.3f} s\n", gameTime);
  out += fmt::format("wall time: {:.3f} s\n", wallSeconds);
  double speed = SpeedUp();
  if (std::isfinite(speed))
    out += fmt::format("speed-up: {:.0f}x real time\n", speed);
  else
    out += "speed-up: too fast to measure\n";
  if (quitByGame) out += "stopped: the game quit\n";
  return out;
}

HeadlessApp::HeadlessApp(AppOptions options, SimOptions sim)
    : options_(std::move(options)), sim_(sim) {}

uint64_t HeadlessApp::FramesFor(double seconds, float frameTime) {
  if (!(seconds > 0) || !(frameTime > 0)) return 0;
  double frames = seconds / static_cast<double>(frameTime);
  // 2 s at the float 1/60 is 119.99999...: that is 120 frames, not 121 nor 119.
  double nearest = std::round(frames);
  if (std::abs(frames - nearest) < 1e-4) return static_cast<uint64_t>(nearest);
  return static_cast<uint64_t>(std::ceil(frames));
}

SimReport HeadlessApp::Run() {
  eng::Engine engine(options_.ToEngineConfig(/*headless=*/true));
  InstallBuildList(engine);
  engine.LoadNow(0);

  SimReport report;
  report.frameTime = sim_.frameTime;
  const uint64_t frames = FramesFor(sim_.seconds, sim_.frameTime);

  auto start = std::chrono::steady_clock::now();
  for (uint64_t i = 0; i < frames; ++i) {
    engine.Step(sim_.frameTime);
    ++report.frames;
    if (engine.quitRequested()) {
      report.quitByGame = true;
      break;
    }
  }
  report.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  report.gameTime = engine.time();
  report.scene = engine.activeScene().name();
  engine.SendApplicationQuit();
  return report;
}

}  // namespace app
