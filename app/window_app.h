#pragma once
// The window front-end: an SDL2 window with an OpenGL 3.3 core context, the mouse as the one
// pointer, focus and minimise as app pause, closing as app quit.
#include <glm/vec2.hpp>

#include <optional>
#include <string_view>

#include "app_options.h"
#include "window_input.h"

struct SDL_Window;
union SDL_Event;

namespace app {

struct WindowOptions {
  int width = 540;
  int height = 960;
  bool fullscreen = false;
  double quitAfter = -1;  // real seconds until the app closes itself; negative: never
};

struct WindowSize {
  int width = 0;
  int height = 0;
};

class WindowApp {
 public:
  WindowApp(AppOptions options, WindowOptions window);
  ~WindowApp();
  WindowApp(const WindowApp&) = delete;
  WindowApp& operator=(const WindowApp&) = delete;

  // Opens the window and runs until it is closed; returns the process exit code.
  int Run();

  // "540x960" -> {540, 960}; anything else (or a side outside 1..16384) -> empty.
  static std::optional<WindowSize> ParseSize(std::string_view text);
  // SDL mouse coordinates (window points, origin top-left, y down) to the engine's pointer
  // position (drawable pixels, origin bottom-left, y up).
  static glm::vec2 ToEnginePointer(float x, float y, WindowSize window, WindowSize drawable);

 private:
  bool Open();
  void Close();
  void HandleEvent(const SDL_Event& event, WindowInput& input);
  glm::vec2 PointerAt(int x, int y) const;
  WindowSize windowSize() const;
  WindowSize drawableSize() const;

  AppOptions options_;
  WindowOptions window_;
  SDL_Window* sdlWindow_ = nullptr;
  void* glContext_ = nullptr;
  bool sdlStarted_ = false;
  bool running_ = false;
};

}  // namespace app
