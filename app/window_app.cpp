#include "window_app.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <numeric>
#include <thread>
#include <utility>

#include <unistd.h>

#include "bot/bot.h"
#include "bot/bot_world.h"
#include "engine/app_info.h"
#include "engine/audio.h"
#include "engine/audio_device.h"
#include "engine/audio_mixer.h"
#include "engine/engine.h"
#include "engine/java_bridge.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "game/game.h"
#include "launch_clock.h"
#include "start_up_times.h"
#include "render/renderer.h"
#include "render/screenshot_writer.h"

namespace app {
namespace {

constexpr int kMaxFrameRate = 60;

// The camera and the overlay both size themselves from the screen.
void ApplyScreenSize(eng::Engine& /*engine*/, WindowSize d) { eng::Screen::SetSize(d.width, d.height); }

// CPU time of the calling thread: the frame's own work, without the time it waited or was
// pushed aside by other programs.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

WindowApp::WindowApp(AppOptions options, WindowOptions window)
    : options_(std::move(options)), window_(window) {}

WindowApp::~WindowApp() { Close(); }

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

bool WindowApp::StartVideo() {
  SDL_SetMainReady();
  // SDL opens the X input method as it starts, and Xlib then reads the locale's compose table,
  // five thousand lines and a twentieth of the time to the first frame. The game has no text
  // entry, so nothing would ever compose a character: Xlib is pointed at an empty table for
  // that moment, unless the player names a table of their own. Called while the process has no
  // other thread yet, which might read the environment as it changes (or the locale, which SDL
  // switches to the player's and back around the input method).
  const char* composeFile = std::getenv("XCOMPOSEFILE");
  const bool skipCompose = composeFile == nullptr || *composeFile == '\0';
  if (skipCompose) ::setenv("XCOMPOSEFILE", "/dev/null", 1);
  const int started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  if (skipCompose) ::unsetenv("XCOMPOSEFILE");
  if (started != 0) {
    fmt::print(stderr, "play: cannot start the video system: {}\n", SDL_GetError());
    fmt::print(stderr, "play: without a display, run `stackyard sim` instead\n");
    return false;
  }
  sdlStarted_ = true;
  return true;
}

bool WindowApp::Open(StartUpTimes& times) {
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
  times.Mark("window");
  // No text entry is open: keys are keys, and the input method stays out of their way.
  SDL_StopTextInput();
  glContext_ = SDL_GL_CreateContext(sdlWindow_);
  if (!glContext_) {
    fmt::print(stderr, "play: cannot create an OpenGL 3.3 core context: {}\n", SDL_GetError());
    return false;
  }
  times.Mark("GL context");
  // A benchmark measures the frames themselves, not the display's refresh.
  bool vsync = window_.benchFrames > 0 ? (SDL_GL_SetSwapInterval(0), false) : SDL_GL_SetSwapInterval(1) == 0;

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
        // Size changes are picked up at the start of every frame.
        default: break;
      }
      break;
    // Phones send these instead of window events.
    case SDL_APP_WILLENTERBACKGROUND: input.SetMinimised(true); break;
    case SDL_APP_DIDENTERFOREGROUND: input.SetMinimised(false); break;
    // While the bot plays, the mouse is only watching.
    case SDL_MOUSEBUTTONDOWN:
      if (window_.bot) break;
      if (event.button.button == SDL_BUTTON_LEFT) input.Press(PointerAt(event.button.x, event.button.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (window_.bot) break;
      if (event.button.button == SDL_BUTTON_LEFT) input.Release(PointerAt(event.button.x, event.button.y));
      break;
    case SDL_KEYDOWN:
      if (event.key.repeat) break;
      if (event.key.keysym.sym == SDLK_F5) {
        // The remote configuration again: the file given at start, else the data folder's.
        const std::string path = options_.remoteConfig.empty()
                                     ? eng::Engine::Get().services().dataDir() + "/remote_config.json"
                                     : options_.remoteConfig;
        std::string error;
        if (game::ReloadRemoteConfig(path, &error))
          fmt::print(stderr, "play: remote configuration read from {}\n", path);
        else
          fmt::print(stderr, "play: {}\n", error);
      } else if (event.key.keysym.sym == SDLK_F6) {
        // The debug panel's test button, until the panel exists.
        game::StartForcedInterstitials();
      } else if (event.key.keysym.sym == SDLK_F9) {
        // The designer's live reload: the level file read again and the level rebuilt from the
        // save, or the file's problem on screen while the old level plays on.
        std::string error;
        if (game::ReloadLevel(eng::Engine::Get(), &error))
          fmt::print("play: level reloaded from {}\n", game::ActiveLevelFile(eng::Engine::Get()));
        else
          fmt::print("play: level not reloaded: {}\n", error);
        std::fflush(stdout);
      } else if (event.key.keysym.sym == SDLK_F12) {
        keyScreenshot_ =
            fmt::format("{}/screenshot-{}.png", eng::Engine::Get().services().dataDir(), ++keyScreenshots_);
      } else if (mixer_) {
        HandleSoundKey(event.key.keysym.sym);
      }
      break;
    case SDL_MOUSEMOTION:
      if (window_.bot) break;
      input.Move((event.motion.state & SDL_BUTTON_LMASK) != 0, PointerAt(event.motion.x, event.motion.y));
      break;
    default:
      break;
  }
}

void WindowApp::WaitWhilePaused(WindowInput& input, const std::function<bool()>& timeUp,
                                const std::function<double()>& secondsLeft) {
  // Nothing steps or draws while paused: the thread sleeps in the event wait until the window
  // comes back, closes, or --quit-after runs out.
  while (input.paused() && running_ && !timeUp()) {
    const double left = window_.quitAfter >= 0 ? secondsLeft() : -1.0;
    SDL_Event event;
    const int got = left >= 0 ? SDL_WaitEventTimeout(&event, std::max(1, static_cast<int>(std::ceil(left * 1000.0))))
                              : SDL_WaitEvent(&event);
    if (got) HandleEvent(event, input);
  }
}

void WindowApp::HandleSoundKey(int key) {
  switch (key) {
    case SDLK_m:
      mixer_->SetMuted(!mixer_->muted());
      fmt::print("play: sound {}\n", mixer_->muted() ? "muted" : "on");
      break;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      mixer_->SetVolume(mixer_->volume() - 0.1f);
      fmt::print("play: volume {:.0f} %\n", mixer_->volume() * 100.0f);
      break;
    case SDLK_EQUALS:
    case SDLK_PLUS:
    case SDLK_KP_PLUS:
      mixer_->SetVolume(mixer_->volume() + 0.1f);
      fmt::print("play: volume {:.0f} %\n", mixer_->volume() * 100.0f);
      break;
    default:
      return;
  }
  std::fflush(stdout);
}

bool WindowApp::InstallScenes(game::Session& session) {
  std::string error;
  game::InstallOptions install = options_.ToInstallOptions(session.engine().config().seed);
  install.sampleLevelFile = window_.sampleLevel;
  install.onLevelFileError = [this](const std::string& message) {
    fmt::print(stderr, "play: {}\n", message);
    levelFileFailed_ = true;
  };
  if (session.Install(install, &error)) return true;
  fmt::print(stderr, "play: {}\n", error);
  return false;
}

int WindowApp::Run() {
  StartUpTimes times;
  times.Begin(StartUpTimes::Thread::Main);
  if (!StartVideo()) {
    Close();
    return 1;
  }
  times.Mark("video");
  // The JVM is started beside the game, held until the first frame is shown: its start would
  // share the machine with the window's. The boot scene's work for it is kept meanwhile.
  game::PrepareServices(options_.ToEngineConfig(/*headless=*/false).packageIdentifier, /*holdJvm=*/true);
  eng::EngineConfig config = options_.ToEngineConfig(/*headless=*/false);
  // Filling the piles buys the level's areas: keep that out of the player's own save.
  std::string scratch;
  const char* envDir = std::getenv("STACKYARD_DATA_DIR");
  const bool staging = window_.place || window_.carry > 0 || window_.openAll;
  if ((window_.benchItems > 0 || staging) && config.dataDir.empty() && !(envDir && *envDir)) {
    scratch = (std::filesystem::temp_directory_path() / fmt::format("stackyard-bench-{}", ::getpid())).string();
    config.dataDir = scratch;
  }
  // The size asked for; the drawable's own, once the window has one, is applied before the
  // first step.
  const WindowSize asked{window_.width, window_.height};
  config.screenWidth = asked.width;
  config.screenHeight = asked.height;

  // The engine, the boot scene and the font atlas need no window, and making the window and its
  // GL context is most of the start-up: they are built on a thread beside it. That thread calls
  // neither SDL nor GL, and this one touches nothing it builds until the join (the future's
  // destructor joins too, on every way out).
  std::unique_ptr<eng::Engine> engine;
  std::unique_ptr<game::Session> session;
  std::unique_ptr<render::Renderer> renderer;
  std::unique_ptr<bot::Bot> player;
  // Sound: synthesised while the boot scene is built, played on the audio device's thread once
  // it is open (below); a machine without sound output plays silent.
  eng::AudioMixer mixer;
  std::future<bool> built = std::async(std::launch::async, [&] {
    constexpr auto beside = StartUpTimes::Thread::Beside;
    times.Begin(beside);
    engine = std::make_unique<eng::Engine>(config);
    ApplyScreenSize(*engine, asked);
    session = std::make_unique<game::Session>(*engine);
    if (!InstallScenes(*session)) return false;
    times.Mark("engine", beside);
    // The bot reads the level from the scene and plays through the same pointer as the mouse.
    if (window_.bot) player = std::make_unique<bot::Bot>(session->view());
    session->SetInput(player.get());
    session->AddEffects(&mixer);
    session->Start();
    times.Mark("boot scene", beside);
    renderer = std::make_unique<render::Renderer>();
    renderer->PrepareFonts();
    times.Mark("font atlas", beside);
    return true;
  });
  const bool opened = Open(times);
  const bool ready = built.get();
  times.Mark("joined");
  auto fail = [&] {
    player.reset();
    renderer.reset();
    session.reset();
    engine.reset();
    Close();
    return 1;
  };
  if (!opened || !ready) return fail();
  WindowSize d = drawableSize();
  ApplyScreenSize(*engine, d);

  std::string error;
  if (!renderer->Init(&error)) {
    fmt::print(stderr, "play: cannot set up drawing: {}\n", error);
    return fail();
  }
  times.Mark("shaders");
  if (renderer->usingBuiltInFont())
    fmt::print(stderr, "play: {} is missing; texts use the built-in font\n", render::OverlayDrawer::kDefaultFontPath);
  renderer->SetWidgetFilter(game::ShowWidget);

  // Finding and opening the sound device takes a tenth of a second or more (the sound server is
  // asked, drivers are tried in turn, their libraries loaded), so it is begun beside the frames
  // once the first is shown, which it would otherwise slow; the game is heard from the frame
  // after it is open.
  eng::AudioDevice audio;
  std::string audioWhy;
  std::future<bool> audioOpened;
  auto openSound = [&] {
    audioOpened = std::async(std::launch::async, [&] {
      const bool opened = audio.Open(mixer, &audioWhy);
      SDL_TLSCleanup();  // SDL frees its per-thread data by itself only on threads it made
      return opened;
    });
  };
  auto soundReady = [&](bool wait) {
    if (!audioOpened.valid()) return;
    if (!wait && audioOpened.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    if (audioOpened.get()) {
      eng::AudioMixer::SetMain(&mixer);
      mixer_ = &mixer;
      fmt::print("play: sound on ({}); M mutes, - and = set the volume\n", audio.driver());
    } else {
      fmt::print("play: no sound: {}\n", audioWhy);
    }
    std::fflush(stdout);
  };

  WindowInput input(*engine);
  if (window_.benchItems > 0) {
    const int laid = session->FillPiles(window_.benchItems);
    fmt::print("bench: {} items on the piles of {}\n", laid, engine->activeScene().name());
  }
  if (staging && !session->StageLevel({.place = window_.place, .carry = window_.carry, .openAll = window_.openAll}))
    fmt::print(stderr, "play: no level came up to stand the player in\n");

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto last = start;
  auto nextFrame = start;
  uint64_t frames = 0;
  const bool bench = window_.benchFrames > 0;
  std::vector<double> frameTimes, cpuTimes;
  if (bench) {
    frameTimes.reserve(static_cast<size_t>(window_.benchFrames));
    cpuTimes.reserve(static_cast<size_t>(window_.benchFrames));
  }
  bool screenshotPending = !window_.screenshotPath.empty();
  bool screenshotFailed = false;
  WindowSize applied = d;
  running_ = true;
  float shownTime = 0.0f;  // game time of the frame prepared last

  // One frame of the game: window events, the bot, the engine step, and the renderer's reading
  // of the scene. False when the app is to close instead.
  auto timeUp = [&](Clock::time_point now) {
    return window_.quitAfter >= 0 && std::chrono::duration<double>(now - start).count() >= window_.quitAfter;
  };
  auto advance = [&]() -> bool {
    input.BeginFrame();
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event, input);
    if (input.paused() && !bench && running_ && !timeUp(Clock::now())) {
      fmt::print("play: paused at {:.2f} s of game time\n", engine->time());
      std::fflush(stdout);
      mixer.SetPaused(true);  // the app away: silent, sounds wait
      WaitWhilePaused(input, [&] { return timeUp(Clock::now()); },
                      [&] { return window_.quitAfter - std::chrono::duration<double>(Clock::now() - start).count(); });
      // The time spent away is not game time: the next frame is an ordinary one.
      last = Clock::now();
      nextFrame = last;
      fmt::print("play: resumed at {:.2f} s of game time\n", engine->time());
      std::fflush(stdout);
    }
    auto now = Clock::now();
    if (timeUp(now)) running_ = false;
    if (!running_) return false;

    d = drawableSize();
    if (!(d == applied)) {
      ApplyScreenSize(*engine, d);
      applied = d;
    }
    // The engine itself caps a long frame (a stall, a debugger stop).
    const float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    soundReady(false);
    session->Advance(dt);
    if (levelFileFailed_) return false;  // said why; nothing of the level was built
    // The engine's global audio pause (a full-screen ad) silences the mixer.
    mixer.SetPaused(eng::Audio::paused());
    ++frames;
    if (engine->quitRequested()) return false;
    renderer->Prepare(*engine, d.width, d.height, dt);
    shownTime = engine->time();
    return true;
  };

  bool prepared = advance();
  times.Mark("first step");
  bool firstShown = false;
  while (prepared) {
    const auto frameStart = Clock::now();
    const double cpuStart = bench ? ThreadCpuSeconds() : 0.0;
    renderer->Submit();
    const WindowSize shown = d;
    const float shownAt = shownTime;
    const bool shoot = screenshotPending && shownAt >= window_.screenshotAfter;
    const std::string keyShot = std::exchange(keyScreenshot_, {});
    bool more = !(shoot && window_.quitAfterScreenshot) &&
                !(bench && frameTimes.size() + 1 >= static_cast<size_t>(window_.benchFrames));
    // The next frame's step and scene walk run while this one is being drawn.
    if (more) more = advance();
    if (shoot) {
      screenshotPending = false;
      if (render::ScreenshotWriter::Capture(window_.screenshotPath, shown.width, shown.height, &error)) {
        fmt::print("play: screenshot {} ({}x{}) at {:.2f} s of game time\n", window_.screenshotPath, shown.width,
                   shown.height, shownAt);
      } else {
        fmt::print(stderr, "play: {}\n", error);
        screenshotFailed = true;
      }
      std::fflush(stdout);
    }
    if (!keyShot.empty()) {
      if (render::ScreenshotWriter::Capture(keyShot, shown.width, shown.height, &error))
        fmt::print("play: screenshot {} ({}x{}) at {:.2f} s of game time\n", keyShot, shown.width, shown.height, shownAt);
      else
        fmt::print(stderr, "play: {}\n", error);
      std::fflush(stdout);
    }
    SDL_GL_SwapWindow(sdlWindow_);
    prepared = more;
    if (!firstShown) {
      firstShown = true;
      const double shownMs = LaunchClock::MillisecondsSinceLaunch();
      times.Mark("first frame", StartUpTimes::Thread::Main, shownMs);
      fmt::print("play: first frame shown {:.1f} ms after launch\n", shownMs);
      fmt::print("{}\n", times.Format());
      std::fflush(stdout);
      // What was kept off the first frame's way starts now: the JVM, then the sound device.
      eng::JavaBridge::ReleaseStart();
      openSound();
    }

    if (bench) {
      frameTimes.push_back(std::chrono::duration<double>(Clock::now() - frameStart).count());
      cpuTimes.push_back(ThreadCpuSeconds() - cpuStart);
      continue;
    }
    // Vsync may be off or faster than 60 Hz: pace to the game's target, never above 60.
    int fps = engine->targetFrameRate();
    fps = fps > 0 ? std::min(fps, kMaxFrameRate) : kMaxFrameRate;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    nextFrame += period;
    const auto now = Clock::now();
    if (nextFrame > now)
      std::this_thread::sleep_until(nextFrame);
    else if (now - nextFrame > period)
      nextFrame = now;  // fell behind: start afresh rather than rush to catch up
  }

  engine->SendApplicationQuit();
  soundReady(true);  // the device's thread is done with it before it closes
  audio.Close();
  eng::AudioMixer::SetMain(nullptr);
  mixer_ = nullptr;
  const render::RenderStats drawn = renderer->stats();
  player.reset();
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  renderer.reset();
  session.reset();
  engine.reset();
  fmt::print("play: {} frames in {:.2f} s ({:.1f} fps)\n", frames, seconds,
             seconds > 0 ? frames / seconds : 0.0);
  if (bench) {
    const FrameStats stats = FrameStats::Of(std::move(frameTimes));
    const FrameStats cpu = FrameStats::Of(std::move(cpuTimes));
    fmt::print("bench: {} frames at {}x{}, {} mesh instances ({} in view), {} draw calls: mean {:.2f} ms, p99 {:.2f} ms, "
               "{:.1f} fps; main thread CPU mean {:.2f} ms, p99 {:.2f} ms\n",
               stats.frames, d.width, d.height, drawn.instances, drawn.drawn, drawn.drawCalls, stats.meanMs, stats.p99Ms,
               stats.fps, cpu.meanMs, cpu.p99Ms);
  }
  if (screenshotPending) {
    fmt::print(stderr, "play: the window closed before the screenshot was taken\n");
    screenshotFailed = true;
  }
  std::fflush(stdout);
  Close();
  if (!scratch.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
  }
  return screenshotFailed || levelFileFailed_ ? 1 : 0;
}

}  // namespace app
