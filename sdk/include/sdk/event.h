#pragma once
// An SDK event: handlers registered in order and raised in that order, as the SDKs' C# style
// events are. Handlers are not removed one by one; Clear drops them all.
#include <functional>
#include <utility>
#include <vector>

namespace sdk {

template <class... A>
class Event {
 public:
  using Handler = std::function<void(A...)>;
  void operator+=(Handler h) {
    if (h) handlers_.push_back(std::move(h));
  }
  // A copy of the list, so a handler that registers another does not disturb this call.
  void Raise(const A&... args) const {
    const std::vector<Handler> now = handlers_;
    for (const Handler& h : now) h(args...);
  }
  void Clear() { handlers_.clear(); }
  size_t size() const { return handlers_.size(); }

 private:
  std::vector<Handler> handlers_;
};

}  // namespace sdk
