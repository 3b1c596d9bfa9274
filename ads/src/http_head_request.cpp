#include "ads/http_head_request.h"

#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <thread>

struct HttpHeadRequest::State {
  std::atomic<bool> done{false};
  long code = 0;
  bool networkError = true;
};

namespace {

void GlobalInitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

HttpHeadRequest::HttpHeadRequest(std::string url, long timeoutSeconds) : state_(std::make_shared<State>()) {
  GlobalInitOnce();
  std::thread([state = state_, url = std::move(url), timeoutSeconds] {
    long code = 0;
    bool failed = true;
    if (CURL* curl = curl_easy_init()) {
      curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
      curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
      curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds);
      curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
      // Only web addresses: the setting must not reach files or other protocols.
      curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
      failed = curl_easy_perform(curl) != CURLE_OK;
      curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
      curl_easy_cleanup(curl);
    }
    state->code = code;
    state->networkError = failed;
    state->done.store(true, std::memory_order_release);
  }).detach();
}

HttpHeadRequest::~HttpHeadRequest() = default;

bool HttpHeadRequest::done() const { return state_->done.load(std::memory_order_acquire); }
long HttpHeadRequest::responseCode() const { return done() ? state_->code : 0; }
bool HttpHeadRequest::networkError() const { return !done() || state_->networkError; }
