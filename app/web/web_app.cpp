#include "web/web_app.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app_options.h"
#include "bot/bot.h"
#include "engine/app_info.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/text_file.h"
#include "engine/ui.h"
#include "frame_stats.h"
#include "game/game.h"
#include "render/renderer.h"
#include "screens/boot_file.h"
#include "sdk/ad_network.h"
#include "web/web_settings.h"

namespace app::web {
namespace {

// Where the page's files live: the data directory on IndexedDB; a benchmark's scratch folder
// stays in memory.
constexpr const char* kDataDir = "/stackyard";
constexpr const char* kBenchDir = "/tmp/stackyard-bench";
// Batches of this many instances or more are drawn merged (Renderer::SetMergeInstancesFrom).
constexpr size_t kMergeInstancesFrom = 8;

// "bench-items=1000" -> 1000 when the key matches; `fallback` otherwise.
int QueryInt(const std::string& query, const std::string& key, int fallback) {
  // A hit counts only at the start of a name and with '=' right after it. In "?reseed=4&seed=7"
  // the first "seed" follows an 'e' and is passed over, and the second gives 7. atoi stops at the
  // next '&'; a value without digits gives 0, not the fallback.
  size_t at = 0;
  while ((at = query.find(key, at)) != std::string::npos) {
    const bool starts = at == 0 || query[at - 1] == '?' || query[at - 1] == '&';
    const size_t end = at + key.size();
    if (starts && end < query.size() && query[end] == '=') return std::atoi(query.c_str() + end + 1);
    at = end;
  }
  return fallback;
}

// Only the name matters, not a value: "?bot", "?bot&seed=3" and "?bot=0" all turn the flag on,
// while "?bots" does not.
bool QueryFlag(const std::string& query, const std::string& key) {
  size_t at = 0;
  while ((at = query.find(key, at)) != std::string::npos) {
    const bool starts = at == 0 || query[at - 1] == '?' || query[at - 1] == '&';
    const size_t end = at + key.size();
    if (starts && (end == query.size() || query[end] == '&' || query[end] == '=')) return true;
    at = end;
  }
  return false;
}

double Now() { return emscripten_get_now(); }

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* data) {
  auto* app = static_cast<WebApp*>(data);
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    // The list also holds fingers that did nothing in this event.
    if (!t.isChanged) continue;
    const double x = t.targetX, y = t.targetY;
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
      // The first finger down owns the pointer, and others are ignored until it lifts. A finger
      // already resting on the canvas does not take over then; only a new touch start does.
      if (app->activeTouch >= 0) continue;
      app->activeTouch = t.identifier;
      app->PointerDown(x, y);
    } else if (t.identifier == app->activeTouch) {
      if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
        app->PointerMove(true, x, y);
      } else {  // end or cancel
        app->activeTouch = -1;
        app->PointerUp(x, y);
      }
    }
  }
  // Taken: no scrolling, zooming or mouse events made up from the touch.
  return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* data) {
  auto* app = static_cast<WebApp*>(data);
  // While a finger owns the pointer, the mouse must not move or release it.
  if (app->activeTouch >= 0) return EM_TRUE;
  const double x = e->targetX, y = e->targetY;
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (e->button == 0) app->PointerDown(x, y);
      break;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      if (e->button == 0) app->PointerUp(x, y);
      break;
    default:
      // `buttons` is the mask of buttons held now, bit 0 the main one, so a move itself says
      // whether it is a drag.
      app->PointerMove((e->buttons & 1) != 0, x, y);
      break;
  }
  return EM_TRUE;
}

// The page's audio: a context at the mixer's rate and a script node that asks the game for each
// block of samples. Browsers start a context suspended until the player touches the page, so
// the first touch, click or key resumes it.
EM_JS(void, StartPageAudio, (int sampleRate), {
  var AudioContextClass = window.AudioContext || window.webkitAudioContext;
  if (!AudioContextClass) return;
  var context = new AudioContextClass({sampleRate: sampleRate});
  var node = context.createScriptProcessor(1024, 0, 1);
  node.onaudioprocess = function(e) {
    var out = e.outputBuffer.getChannelData(0);
    var ptr = Module._stackyard_audio_render(out.length);
    if (ptr) out.set(HEAPF32.subarray(ptr >> 2, (ptr >> 2) + out.length));
  };
  node.connect(context.destination);
  Module.audioContext = context;
  var resume = function() { if (context.state !== "running") context.resume(); };
  ["pointerdown", "touchstart", "mousedown", "keydown"].forEach(function(kind) {
    document.addEventListener(kind, resume, {capture: true});
  });
  resume();
});

void OnSettingsLoaded(void* data, void* bytes, int size) {
  static_cast<WebApp*>(data)->SettingsFetched(std::string_view(static_cast<const char*>(bytes), static_cast<size_t>(size)));
}
// A missing file (404) and a failed request alike: the page has no settings.
void OnSettingsMissing(void* data) { static_cast<WebApp*>(data)->SettingsFetched(std::nullopt); }

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
  static_cast<WebApp*>(data)->PageHidden(e->hidden != 0);
  return EM_TRUE;
}

}  // namespace

WebOptions WebOptions::FromQuery(const std::string& query) {
  WebOptions o;
  o.seed = static_cast<uint64_t>(std::max(0, QueryInt(query, "seed", 0)));
  o.bot = QueryFlag(query, "bot");
  o.instanced = QueryFlag(query, "instanced");
  o.benchItems = std::clamp(QueryInt(query, "bench-items", 0), 0, 100000);  // the command line's bound
  o.benchFrames = std::clamp(QueryInt(query, "bench-frames", 600), 1, 100000);
  return o;
}

WebApp::WebApp(WebOptions options, std::string canvas)
    : options_(options), canvas_(std::move(canvas)), storage_(kDataDir) {
  const char* target = canvas_.c_str();
  emscripten_set_touchstart_callback(target, this, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(target, this, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(target, this, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(target, this, EM_TRUE, OnTouch);
  emscripten_set_mousedown_callback(target, this, EM_TRUE, OnMouse);
  // Up and moves are heard on the whole page, so a drag that leaves the canvas still ends.
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnMouse);
  emscripten_set_mousemove_callback(target, this, EM_TRUE, OnMouse);
  emscripten_set_visibilitychange_callback(this, EM_TRUE, OnVisibility);
  // Every save and preference write reaches the browser's storage.
  eng::SetFileWrittenHook([this](const std::string&) { storage_.Sync(); });
  // Beside the page, relative to its address.
  emscripten_async_wget_data(WebSettings::kFileName, this, OnSettingsLoaded, OnSettingsMissing);
}

void WebApp::SettingsFetched(std::optional<std::string_view> text) {
  if (!text) {
    settingsState_ = "none";
    return;
  }
  std::string error;
  std::optional<WebSettings> settings = WebSettings::Read(*text, &error);
  if (!settings) {
    settingsState_ = "refused";
    eng::Log::Warning("{}; the game plays without ads", error);
    return;
  }
  settingsState_ = "applied";
  sdkKey_ = std::move(settings->adsSdkKey);
}

WebApp::~WebApp() {
  eng::SetFileWrittenHook({});
  eng::AudioMixer::SetMain(nullptr);
  if (engine_) engine_->SendApplicationQuit();
  bot_.reset();
  renderer_.reset();
  session_.reset();
  input_.reset();
  engine_.reset();
  if (context_) emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(context_));
}

void WebApp::Fail(const std::string& message) {
  error_ = message;
  fmt::print(stderr, "stackyard: {}\n", message);
}

void WebApp::ResizeCanvas() {
  double w = 0, h = 0;
  emscripten_get_element_css_size(canvas_.c_str(), &w, &h);
  const double ratio = emscripten_get_device_pixel_ratio();
  // A canvas of 360 x 640 CSS pixels at a ratio of 2.625 gets 945 x 1680 real ones. One without a
  // layout size still gets 1 x 1, so the size is never zero.
  const int pw = std::max(1, static_cast<int>(std::lround(w * ratio)));
  const int ph = std::max(1, static_cast<int>(std::lround(h * ratio)));
  cssWidth_ = w;
  cssHeight_ = h;
  devicePixelRatio_ = ratio;
  // The CSS size and ratio are stored before this return because ToEngine and Status use them.
  // Setting a canvas's size also clears it, so that is done only on a change.
  if (pw == width_ && ph == height_) return;
  width_ = pw;
  height_ = ph;
  emscripten_set_canvas_element_size(canvas_.c_str(), pw, ph);
  // The camera and the overlay size themselves from the screen.
  if (engine_) eng::Screen::SetSize(pw, ph);
}

bool WebApp::Start() {
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.depth = EM_TRUE;
  attrs.alpha = EM_FALSE;
  // Multisampling only below two device pixels per CSS pixel: at two and above the edges are
  // already fine, and four samples a pixel cost a software renderer (SwiftShader, where a
  // browser has no GPU) more than a third of its frame: 29 fps with them, 42 without, at
  // 720x1280.
  attrs.antialias = emscripten_get_device_pixel_ratio() < 2.0 ? EM_TRUE : EM_FALSE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(canvas_.c_str(), &attrs);
  if (context <= 0) {
    Fail("this browser has no WebGL2");
    return false;
  }
  context_ = context;
  emscripten_webgl_make_context_current(context);

  ResizeCanvas();
  // The settings' SDK key goes where the desktop game finds its own: the environment variable
  // the boot scene names, read when the ads layer starts.
  if (sdkKey_) {
    std::string ignored;
    const std::optional<BootDef> boot = LoadBootFile(BootFilePath(), &ignored);
    WebSettings{*sdkKey_}.ApplyToEnvironment(boot ? boot->adsManager.sdkKeyEnv : AdsManagerSettings{}.sdkKeyEnv);
    sdkKey_.reset();
  }
  AppOptions app;
  app.dataDir = options_.benchItems > 0 ? kBenchDir : storage_.dir();
  if (options_.seed) app.seed = options_.seed;
  eng::EngineConfig config = app.ToEngineConfig(/*headless=*/false);
  config.screenWidth = width_;
  config.screenHeight = height_;
  engine_ = std::make_unique<eng::Engine>(config);
  eng::Screen::SetSize(width_, height_);
  std::string error;
  session_ = std::make_unique<game::Session>(*engine_);
  if (!session_->Install({}, &error)) {
    Fail(error);
    return false;
  }
  renderer_ = std::make_unique<render::Renderer>();
  if (!renderer_->Init(&error)) {
    Fail("cannot set up drawing: " + error);
    return false;
  }
  renderer_->SetWidgetFilter(game::ShowWidget);
  // Without a GPU the browser draws through SwiftShader, which runs an instanced draw as one
  // draw per instance: the piles' thousand items then cost some 25 ms a frame. Merged on the
  // CPU they are one draw (a GPU does either in no time).
  renderer_->SetMergeInstancesFrom(options_.instanced ? 0 : kMergeInstancesFrom);
  // The same sounds and music as the window, from the first scene on.
  session_->AddEffects(&mixer_);
  eng::AudioMixer::SetMain(&mixer_);
  StartPageAudio(eng::AudioMixer::kSampleRate);
  if (options_.bot) bot_ = std::make_unique<bot::Bot>(session_->view());
  session_->SetInput(bot_.get());
  session_->Start();
  input_ = std::make_unique<WindowInput>(*engine_);
  if (options_.benchItems > 0) {
    laidItems_ = session_->FillPiles(options_.benchItems);
    benchWork_.reserve(static_cast<size_t>(options_.benchFrames));
    benchIntervals_.reserve(static_cast<size_t>(options_.benchFrames));
  }
  lastFrame_ = Now();
  return true;
}

void WebApp::Frame() {
  if (!storage_.ready() || settingsState_ == "fetching" || !error_.empty()) return;
  if (!started_) {
    started_ = true;
    if (!Start()) return;
  }
  const double start = Now();
  input_->BeginFrame();
  ResizeCanvas();
  // The engine caps a long frame itself (a tab that slept, a debugger stop).
  const float dt = static_cast<float>((start - lastFrame_) / 1000.0);
  const double interval = start - lastFrame_;
  lastFrame_ = start;
  session_->Advance(dt);
  const game::LevelView& view = session_->view();
  renderer_->Prepare(*engine_, width_, height_, dt);
  renderer_->Submit();
  ++frames_;
  // The page's clock starts when the page is requested.
  if (firstFrameMs_ < 0 && view.hasLevel()) firstFrameMs_ = Now();
  // A benchmark times the frames after the first: this frame's own work, and the time from
  // the previous frame's start (what the player sees).
  const bool timing = options_.benchItems > 0 && frames_ > 1 &&
                      benchIntervals_.size() < static_cast<size_t>(options_.benchFrames);
  if (timing) {
    benchWork_.push_back((Now() - start) / 1000.0);
    benchIntervals_.push_back(interval / 1000.0);
  }
}

namespace {
// On a canvas of 400 x 800 CSS pixels and 800 x 1600 real ones, (100, 200) becomes (200, 1199). A
// CSS size still at zero falls back to a scale of 1 instead of dividing by it.
glm::vec2 ToEngine(double x, double y, double cssW, double cssH, int w, int h) {
  const double sx = cssW > 0 ? w / cssW : 1.0, sy = cssH > 0 ? h / cssH : 1.0;
  // Pixel rows counted from the bottom, as the engine's pointer has them.
  return {static_cast<float>(x * sx), static_cast<float>(h - 1 - y * sy)};
}
}  // namespace

void WebApp::PointerDown(double x, double y) {
  // While a bot plays, the visitor's pointer is ignored so that the two do not steer against each
  // other.
  if (!input_ || bot_) return;
  input_->Press(ToEngine(x, y, cssWidth_, cssHeight_, width_, height_));
}

void WebApp::PointerMove(bool held, double x, double y) {
  if (!input_ || bot_) return;
  input_->Move(held, ToEngine(x, y, cssWidth_, cssHeight_, width_, height_));
}

void WebApp::PointerUp(double x, double y) {
  if (!input_ || bot_) return;
  input_->Release(ToEngine(x, y, cssWidth_, cssHeight_, width_, height_));
}

float* WebApp::RenderAudio(int frames) {
  if (frames <= 0) return nullptr;
  // Sized once for the node's block; a block never changes size while the page lives.
  if (audioBuffer_.size() < static_cast<size_t>(frames)) audioBuffer_.resize(static_cast<size_t>(frames));
  mixer_.SetPaused(input_ != nullptr && input_->paused());
  mixer_.Render(audioBuffer_.data(), static_cast<size_t>(frames));
  audioRendered_ += static_cast<uint64_t>(frames);
  for (int i = 0; i < frames; ++i)
    if (std::fabs(audioBuffer_[static_cast<size_t>(i)]) > 1e-4f) ++audioHeard_;
  return audioBuffer_.data();
}

void WebApp::PageHidden(bool hidden) {
  if (!input_) return;
  // The pause hooks save; the write hook copies the save to the browser's storage.
  input_->SetMinimised(hidden);
  // The frames stopped while hidden: the first one after is not a long frame of play.
  if (!hidden) lastFrame_ = Now();
}

std::string WebApp::Status() const {
  nlohmann::ordered_json j;
  j["ready"] = storage_.ready();
  j["started"] = started_ && error_.empty() && engine_ != nullptr;
  j["error"] = error_;
  j["storageSyncs"] = storage_.syncs();
  j["storageLoadFailed"] = storage_.loadFailed();
  j["canvas"] = {{"css", {cssWidth_, cssHeight_}}, {"pixels", {width_, height_}}, {"devicePixelRatio", devicePixelRatio_}};
  j["frames"] = frames_;
  j["firstFrameMs"] = firstFrameMs_;
  j["paused"] = input_ ? input_->paused() : false;
  j["audio"] = {{"rendered", audioRendered_}, {"heard", audioHeard_}};
  j["settings"] = settingsState_;
  if (engine_ && session_) {
    game::LevelView& view = session_->view();
    j["time"] = engine_->time();
    j["scene"] = view.sceneName();
    j["level"] = view.hasLevel();
    const glm::vec3 p = view.hasLevel() ? view.playerPosition() : glm::vec3(0.0f);
    j["player"] = {p.x, p.y, p.z};
    std::vector<bool> bought;
    if (view.hasLevel()) view.BoughtFlags(bought);
    j["bought"] = std::count(bought.begin(), bought.end(), true);
    j["paid"] = view.hasLevel() ? view.PaidTotal() : 0;
    // What keeps a finger from steering: a full-screen ad, or a player that may not move yet.
    const std::optional<game::AdOnScreen> ad = session_->status().ad;
    j["ad"] = ad ? nlohmann::ordered_json(ad->kind) : nlohmann::ordered_json(nullptr);
    // The ad network up (it needs a valid SDK key), and the banner strip as drawn.
    j["adNetwork"] = sdk::AdNetwork::Instance().IsInitialized();
    if (const std::optional<game::BannerOnScreen> banner = session_->status().banner)
      j["banner"] = {{"top", banner->top}, {"color", {banner->color.r, banner->color.g, banner->color.b, banner->color.a}}};
    else
      j["banner"] = nullptr;
    j["canMove"] = view.hasLevel() && view.canMove();
  }
  if (options_.benchItems > 0) {
    const FrameStats work = FrameStats::Of(benchWork_);
    const FrameStats interval = FrameStats::Of(benchIntervals_);
    j["bench"] = {{"items", laidItems_},
                  {"frames", interval.frames},
                  {"wanted", options_.benchFrames},
                  {"workMeanMs", work.meanMs},
                  {"workP99Ms", work.p99Ms},
                  {"frameMeanMs", interval.meanMs},
                  {"frameP99Ms", interval.p99Ms},
                  {"fps", interval.fps},
                  {"instances", renderer_ ? renderer_->stats().instances : 0},
                  {"drawn", renderer_ ? renderer_->stats().drawn : 0},
                  {"drawCalls", renderer_ ? renderer_->stats().drawCalls : 0}};
  }
  return j.dump();
}

}  // namespace app::web
