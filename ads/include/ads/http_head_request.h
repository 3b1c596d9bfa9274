#pragma once
// One HTTP HEAD request on a worker thread (libcurl), for a routine to poll frame by frame.
// Releasing the request before it ends leaves the thread to finish on its own; nothing it
// holds belongs to the caller.
#include <memory>
#include <string>

class HttpHeadRequest {
 public:
  HttpHeadRequest(std::string url, long timeoutSeconds);
  ~HttpHeadRequest();
  HttpHeadRequest(const HttpHeadRequest&) = delete;
  HttpHeadRequest& operator=(const HttpHeadRequest&) = delete;

  bool done() const;
  // After done(): the HTTP status (0 when no answer came), and whether the transfer itself failed
  // (no network, time-out, bad address).
  long responseCode() const;
  bool networkError() const;

  // What the request's sender fills in (defined in the .cpp; the web build's callback names it).
  struct State;

 private:
  std::shared_ptr<State> state_;
};
