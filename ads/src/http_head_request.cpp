#include "ads/http_head_request.h"

#include <atomic>
#include <memory>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdint>
#else
// Only the declarations: libcurl (and the thirty libraries it maps) is loaded on the first
// request, so a run that never asks the network starts without it.
#include <curl/curl.h>
#include <dlfcn.h>

#include <mutex>
#include <thread>

#include "engine/log.h"

#endif

struct HttpHeadRequest::State {
  std::atomic<bool> done{false};
  long code = 0;
  bool networkError = true;
};

#ifdef __EMSCRIPTEN__

// The web has neither threads nor libcurl: the browser's fetch() sends the request and calls
// back on the main thread, between frames, which the polling routine sees as done(). A
// cross-origin server that sends no CORS headers hides its answer from the page; the request
// is then sent again in no-cors mode, where any answer at all means the network works, and it
// counts as a 200 (the check asks whether the internet is there, not what the page says).
namespace {
extern "C" EMSCRIPTEN_KEEPALIVE void stackyard_http_head_done(uintptr_t state, int code, int failed) {
  auto* shared = reinterpret_cast<std::shared_ptr<HttpHeadRequest::State>*>(state);
  (*shared)->code = code;
  (*shared)->networkError = failed != 0;
  (*shared)->done.store(true, std::memory_order_release);
  delete shared;
}
}  // namespace

HttpHeadRequest::HttpHeadRequest(std::string url, long timeoutSeconds) : state_(std::make_shared<State>()) {
  // The callback owns a reference, so a request released early is still there to finish.
  auto* held = new std::shared_ptr<State>(state_);
  // clang-format off
  EM_ASM({
    const url = UTF8ToString($0);
    const held = $1;
    const ms = $2 * 1000;
    const done = (code, failed) => Module._stackyard_http_head_done(held, code, failed);
    const send = (mode) => {
      const abort = new AbortController();
      const timer = setTimeout(() => abort.abort(), ms);
      return fetch(url, { method: "HEAD", mode, cache: "no-store", signal: abort.signal })
        .finally(() => clearTimeout(timer));
    };
    if (typeof fetch !== "function" || !/^https?:/i.test(url)) { setTimeout(() => done(0, 1), 0); return; }
    send("cors").then((r) => done(r.status, 0))
      .catch(() => send("no-cors").then(() => done(200, 0)).catch(() => done(0, 1)));
  }, url.c_str(), reinterpret_cast<uintptr_t>(held), static_cast<int>(timeoutSeconds));
  // clang-format on
}

#else

namespace {

// The few entry points a HEAD request needs, resolved from the loaded library.
struct Curl {
  decltype(&curl_global_init) globalInit = nullptr;
  decltype(&curl_easy_init) easyInit = nullptr;
  decltype(&curl_easy_setopt) easySetopt = nullptr;
  decltype(&curl_easy_perform) easyPerform = nullptr;
  decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
  decltype(&curl_easy_cleanup) easyCleanup = nullptr;
};

template <typename F>
bool Resolve(void* library, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(library, name));
  return out != nullptr;
}

// Loaded once per process and never unloaded; empty (every request a network error) when the
// library is missing, which is said once.
const Curl* LoadCurl() {
  static Curl curl;
  static bool loaded = false;
  static std::once_flag once;
  std::call_once(once, [] {
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* error = dlerror();
      eng::Log::Warning("network requests fail: cannot load libcurl ({})", error ? error : "unknown error");
      return;
    }
    loaded = Resolve(library, "curl_global_init", curl.globalInit) && Resolve(library, "curl_easy_init", curl.easyInit) &&
             Resolve(library, "curl_easy_setopt", curl.easySetopt) &&
             Resolve(library, "curl_easy_perform", curl.easyPerform) &&
             Resolve(library, "curl_easy_getinfo", curl.easyGetinfo) &&
             Resolve(library, "curl_easy_cleanup", curl.easyCleanup);
    if (!loaded) {
      eng::Log::Warning("network requests fail: libcurl lacks an entry point");
      return;
    }
    curl.globalInit(CURL_GLOBAL_DEFAULT);
  });
  return loaded ? &curl : nullptr;
}

}  // namespace

HttpHeadRequest::HttpHeadRequest(std::string url, long timeoutSeconds) : state_(std::make_shared<State>()) {
  std::thread([state = state_, url = std::move(url), timeoutSeconds] {
    long code = 0;
    bool failed = true;
    const Curl* api = LoadCurl();
    if (CURL* curl = api ? api->easyInit() : nullptr) {
      api->easySetopt(curl, CURLOPT_URL, url.c_str());
      api->easySetopt(curl, CURLOPT_NOBODY, 1L);
      api->easySetopt(curl, CURLOPT_TIMEOUT, timeoutSeconds);
      api->easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
      // Only web addresses: the setting must not reach files or other protocols.
      api->easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
      failed = api->easyPerform(curl) != CURLE_OK;
      api->easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &code);
      api->easyCleanup(curl);
    }
    state->code = code;
    state->networkError = failed;
    state->done.store(true, std::memory_order_release);
  }).detach();
}

#endif  // __EMSCRIPTEN__

HttpHeadRequest::~HttpHeadRequest() = default;

bool HttpHeadRequest::done() const { return state_->done.load(std::memory_order_acquire); }
long HttpHeadRequest::responseCode() const { return done() ? state_->code : 0; }
bool HttpHeadRequest::networkError() const { return !done() || state_->networkError; }
