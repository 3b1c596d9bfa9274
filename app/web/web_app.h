#pragma once
// The browser front-end: the game in the page's canvas through WebGL2. The browser calls
// Frame() once per display refresh (emscripten_set_main_loop); each frame reads the canvas size
// (CSS pixels times the device pixel ratio, so a phone's screen is drawn at its own
// resolution), steps the engine and draws. The pointer is the first touch on the canvas, or the
// left mouse button; a hidden page (another tab, the phone's home screen) pauses the app, which
// saves, and a visible one resumes it. The game starts once the browser's storage has loaded and
// the page's deploy-time settings (web_settings.h) have been fetched or found missing.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio_mixer.h"
#include "web/web_storage.h"
#include "window_input.h"

namespace eng {
class Engine;
}
namespace bot {
class Bot;
}
namespace game {
class Session;
}
namespace app::render {
class Renderer;
}

namespace app::web {

struct WebOptions {
  uint64_t seed = 0;  // 0: the engine's default
  bool bot = false;   // the bot plays through the pointer; touches and the mouse are ignored
  // Above 0: every area bought and this many items on the piles (in a scratch folder, never the
  // player's save), then `benchFrames` frames are timed and reported in the status.
  int benchItems = 0;
  int benchFrames = 600;
  // Every batch drawn instanced, as on the desktop, rather than the large ones merged (for
  // comparing the two).
  bool instanced = false;

  // From the page address: "?bot&seed=7&bench-items=1000&bench-frames=600&instanced".
  static WebOptions FromQuery(const std::string& query);
};

class WebApp {
 public:
  WebApp(WebOptions options, std::string canvas);
  ~WebApp();
  WebApp(const WebApp&) = delete;
  WebApp& operator=(const WebApp&) = delete;

  // One frame; before the storage has loaded, nothing happens.
  void Frame();
  // The page's view of the game, as JSON: what the page shows under the canvas and what its
  // tests read.
  std::string Status() const;

  // Event handlers (positions in CSS pixels from the canvas's top-left corner).
  void PointerDown(double x, double y);
  void PointerMove(bool held, double x, double y);
  void PointerUp(double x, double y);
  void PageHidden(bool hidden);
  // The settings file's text as the page fetched it, or nothing when none is served.
  void SettingsFetched(std::optional<std::string_view> text);
  // The page's audio node asks for `frames` samples of the game's sound: rendered by the mixer
  // into a buffer the page copies from (single-threaded: the node runs on the page's thread).
  float* RenderAudio(int frames);
  // The first touch steers; the others are ignored until it lifts.
  long activeTouch = -1;

 private:
  bool Start();
  void Fail(const std::string& message);
  void ResizeCanvas();

  WebOptions options_;
  std::string canvas_;
  WebStorage storage_;
  // "fetching", then "none" (no file served), "applied" or "refused" (a bad file: no ads).
  std::string settingsState_ = "fetching";
  std::optional<std::string> sdkKey_;  // until Start puts it into the environment
  // The game's sounds and music, heard through the page's audio context; it outlives the engine.
  eng::AudioMixer mixer_;
  std::vector<float> audioBuffer_;
  uint64_t audioRendered_ = 0;  // frames the page's audio node took
  uint64_t audioHeard_ = 0;     // of them, frames that were not silent
  std::unique_ptr<eng::Engine> engine_;
  std::unique_ptr<WindowInput> input_;
  std::unique_ptr<render::Renderer> renderer_;
  std::unique_ptr<game::Session> session_;
  std::unique_ptr<bot::Bot> bot_;
  intptr_t context_ = 0;
  bool started_ = false;
  std::string error_;
  double cssWidth_ = 0, cssHeight_ = 0;
  int width_ = 0, height_ = 0;  // drawing buffer, pixels
  double devicePixelRatio_ = 1;
  double firstFrameMs_ = -1;  // page request to the first frame of play, ms
  double lastFrame_ = 0;
  uint64_t frames_ = 0;
  int laidItems_ = 0;
  std::vector<double> benchWork_, benchIntervals_;
};

}  // namespace app::web
