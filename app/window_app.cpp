#include "window_app.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <memory>
#include <thread>

#include "build_list.h"
#include "engine/app_info.h"
#include "engine/engine.h"

namespace app {
namespace {

constexpr int kMaxFrameRate = 60;
constexpr float kSkyColour[3] = {0.53f, 0.78f, 0.94f};

bool ParseSide(std::string_view text, int& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && end == text.data() + text.size() && out >= 1 && out <= 16384;
}

}  // namespace

WindowApp::WindowApp(AppOptions options, WindowOptions window)
    : options_(std::move(options)), window_(window) {}

WindowApp::~WindowApp() { Close(); }

std::optional<WindowSize> WindowApp::ParseSize(std::string_view text) {
  size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return std::nullopt;
  WindowSize size;
  if (!ParseSide(text.substr(0, x), size.width) || !ParseSide(text.substr(x + 1), size.height))
    return std::nullopt;
  return size;
}

glm::vec2 WindowApp::ToEnginePointer(float x, float y, WindowSize window, WindowSize drawable) {
  // On high-density screens the drawable has more pixels than the window has points.
  float sx = window.width > 0 ? static_cast<float>(drawable.width) / window.width : 1.0f;
  float sy = window.height > 0 ? static_cast<float>(drawable.height) / window.height : 1.0f;
  float px = x * sx;
  float py = y * sy;
  // Pixel rows counted from the bottom: the top row is height - 1, the bottom row 0.
  return {px, static_cast<float>(drawable.height) - 1.0f - py};
}

WindowSize WindowApp::windowSize() const {
  WindowSize s;
  SDL_GetWindowSize(sdlWindow_, &s.width, &s.height);
  return s;
}

WindowSize WindowApp::drawableSize() const {
  WindowSize s;
  SDL_GL_GetDrawableSize(sdlWindow_, &s.width, &s.height);
  return s;
}

bool WindowApp::Open() {
  SDL_SetMainReady();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    fmt::print(stderr, "play: cannot start the video system: {}\n", SDL_GetError());
    fmt::print(stderr, "play: without a display, run `stackyard sim` instead\n");
    return false;
  }
  sdlStarted_ = true;

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (window_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  sdlWindow_ = SDL_CreateWindow("Stackyard", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                window_.width, window_.height, flags);
  if (!sdlWindow_) {
    fmt::print(stderr, "play: cannot open a window: {}\n", SDL_GetError());
    return false;
  }
  glContext_ = SDL_GL_CreateContext(sdlWindow_);
  if (!glContext_) {
    fmt::print(stderr, "play: cannot create an OpenGL 3.3 core context: {}\n", SDL_GetError());
    return false;
  }
  bool vsync = SDL_GL_SetSwapInterval(1) == 0;

  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  WindowSize d = drawableSize();
  fmt::print("play: window {}x{}, OpenGL {} ({}), vsync {}\n", d.width, d.height,
             version ? version : "?", renderer ? renderer : "?", vsync ? "on" : "off");
  std::fflush(stdout);
  return true;
}

void WindowApp::Close() {
  if (glContext_) SDL_GL_DeleteContext(glContext_);
  glContext_ = nullptr;
  if (sdlWindow_) SDL_DestroyWindow(sdlWindow_);
  sdlWindow_ = nullptr;
  if (sdlStarted_) SDL_Quit();
  sdlStarted_ = false;
}

glm::vec2 WindowApp::PointerAt(int x, int y) const {
  return ToEnginePointer(static_cast<float>(x), static_cast<float>(y), windowSize(),
                         drawableSize());
}

void WindowApp::HandleEvent(const SDL_Event& event, WindowInput& input) {
  switch (event.type) {
    case SDL_QUIT:
      running_ = false;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: running_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: input.SetFocused(false); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: input.SetFocused(true); break;
        case SDL_WINDOWEVENT_MINIMIZED: input.SetMinimised(true); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: input.SetMinimised(false); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          WindowSize d = drawableSize();
          eng::Screen::SetSize(d.width, d.height);
          break;
        }
        default: break;
      }
      break;
    // Phones send these instead of window events.
    case SDL_APP_WILLENTERBACKGROUND: input.SetMinimised(true); break;
    case SDL_APP_DIDENTERFOREGROUND: input.SetMinimised(false); break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) input.Press(PointerAt(event.button.x, event.button.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT) input.Release(PointerAt(event.button.x, event.button.y));
      break;
    case SDL_MOUSEMOTION:
      input.Move((event.motion.state & SDL_BUTTON_LMASK) != 0, PointerAt(event.motion.x, event.motion.y));
      break;
    default:
      break;
  }
}

int WindowApp::Run() {
  if (!Open()) {
    Close();
    return 1;
  }
  WindowSize d = drawableSize();
  eng::EngineConfig config = options_.ToEngineConfig(/*headless=*/false);
  config.screenWidth = d.width;
  config.screenHeight = d.height;
  auto engine = std::make_unique<eng::Engine>(config);
  eng::Screen::SetSize(d.width, d.height);
  InstallBuildList(*engine);
  engine->LoadNow(0);
  WindowInput input(*engine);

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto last = start;
  auto nextFrame = start;
  uint64_t frames = 0;
  running_ = true;
  while (running_) {
    input.BeginFrame();
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event, input);

    auto now = Clock::now();
    if (window_.quitAfter >= 0 &&
        std::chrono::duration<double>(now - start).count() >= window_.quitAfter)
      running_ = false;
    if (!running_) break;

    // The engine itself caps a long frame (a stall, a debugger stop).
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    engine->Step(dt);
    ++frames;
    if (engine->quitRequested()) break;

    d = drawableSize();
    glViewport(0, 0, d.width, d.height);
    glClearColor(kSkyColour[0], kSkyColour[1], kSkyColour[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(sdlWindow_);

    // Vsync may be off or faster than 60 Hz: pace to the game's target, never above 60.
    int fps = engine->targetFrameRate();
    fps = fps > 0 ? std::min(fps, kMaxFrameRate) : kMaxFrameRate;
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / fps));
    nextFrame += period;
    now = Clock::now();
    if (nextFrame > now)
      std::this_thread::sleep_until(nextFrame);
    else if (now - nextFrame > period)
      nextFrame = now;  // fell behind: start afresh rather than rush to catch up
  }

  engine->SendApplicationQuit();
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  engine.reset();
  fmt::print("play: {} frames in {:.2f} s ({:.1f} fps)\n", frames, seconds,
             seconds > 0 ? frames / seconds : 0.0);
  std::fflush(stdout);
  Close();
  return 0;
}

}  // namespace app
