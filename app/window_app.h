#pragma once
// The window front-end: an SDL2 window with an OpenGL 3.3 core context, the mouse (and touch,
// which SDL turns into the mouse) as the one pointer, focus and minimise as app pause, closing
// as app quit. Each frame: window events -> engine step -> the renderer reads the scene ->
// draw and flush -> (the next frame's events, step and reading, while this one is drawn) ->
// optional screenshot -> swap.
// Start-up: the window and its GL context are made on the main thread while the engine, the
// boot scene and the font atlas are built on a thread beside it (StartUpTimes prints where the
// time went); the JVM's start and the sound device wait for the first frame to be shown.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app_options.h"
#include "frame_stats.h"
#include "window_input.h"
#include "window_size.h"

struct SDL_Window;
union SDL_Event;

namespace eng {
class AudioMixer;
class Engine;
}

namespace game {
class Session;
}

namespace app {

class StartUpTimes;

struct WindowOptions {
  int width = 540;
  int height = 960;
  bool fullscreen = false;
  double quitAfter = -1;  // real seconds until the app closes itself; negative: never

  // A PNG of the window once this much game time has passed (empty path: none); then go on,
  // or close when quitAfterScreenshot.
  std::string screenshotPath;
  double screenshotAfter = 0;
  bool quitAfterScreenshot = false;

  // Above 0: run this many frames without the frame cap or vsync, print the frame times, close.
  int benchFrames = 0;
  // Before a benchmark's frames: every area of the level bought and this many items lying on
  // the generators' piles. The save this changes goes to a scratch data directory unless one
  // is given.
  int benchItems = 0;

  // Set the level up before the first frame (game::StageLevel): the player stands at x, z
  // facing yaw degrees, carries this many items, every area bought. The save this changes goes
  // to a scratch data directory unless one is given.
  std::optional<glm::vec3> place;
  int carry = 0;
  bool openAll = false;

  // Play this sample level file (loose prefabs of the carrying loop) instead of the game's scenes.
  std::string sampleLevel;
  // The bot plays (through the pointer, as in `stackyard sim --bot`); the mouse is ignored.
  bool bot = false;
};

class WindowApp {
 public:
  WindowApp(AppOptions options, WindowOptions window);
  ~WindowApp();
  WindowApp(const WindowApp&) = delete;
  WindowApp& operator=(const WindowApp&) = delete;

  // Opens the window and runs until it is closed; returns the process exit code.
  int Run();

  // SDL mouse coordinates (window points, origin top-left, y down) to the engine's pointer
  // position (drawable pixels, origin bottom-left, y up).
  static glm::vec2 ToEnginePointer(float x, float y, WindowSize window, WindowSize drawable);

 private:
  bool StartVideo();
  bool Open(StartUpTimes& times);
  void Close();
  bool InstallScenes(game::Session& session);
  void HandleEvent(const SDL_Event& event, WindowInput& input);
  void HandleSoundKey(int key);
  void WaitWhilePaused(WindowInput& input, const std::function<bool()>& timeUp,
                       const std::function<double()>& secondsLeft);
  glm::vec2 PointerAt(int x, int y) const;
  WindowSize windowSize() const;
  WindowSize drawableSize() const;

  AppOptions options_;
  WindowOptions window_;
  SDL_Window* sdlWindow_ = nullptr;
  void* glContext_ = nullptr;
  bool sdlStarted_ = false;
  bool running_ = false;
  eng::AudioMixer* mixer_ = nullptr;  // while a sound device plays it
  bool levelFileFailed_ = false;      // a level file found unusable when its level was built
  std::string keyScreenshot_;         // F12: a PNG to write of the next frame shown
  int keyScreenshots_ = 0;            // F12 presses so far, numbering their files
};

}  // namespace app
