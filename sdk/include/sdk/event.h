#pragma once
// An SDK event: handlers registered in order and raised in that order, as the SDKs' C# style
// events are. Handlers are not removed one by one; Clear drops them all. The list has a lock of
// its own, as the reward event is raised on the network's thread while the main thread may
// register: Raise calls a copy taken under it, so a handler may register another.
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace sdk {

template <class... A>
class Event {
 public:
  using Handler = std::function<void(A...)>;
  void operator+=(Handler h) {
    if (!h) return;
    std::lock_guard<std::mutex> guard(lock_);
    handlers_.push_back(std::move(h));
  }
  void Raise(const A&... args) const {
    std::vector<Handler> now;
    {
      std::lock_guard<std::mutex> guard(lock_);
      now = handlers_;
    }
    for (const Handler& h : now) h(args...);
  }
  void Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    handlers_.clear();
  }
  size_t size() const {
    std::lock_guard<std::mutex> guard(lock_);
    return handlers_.size();
  }

 private:
  mutable std::mutex lock_;
  std::vector<Handler> handlers_;
};

}  // namespace sdk
