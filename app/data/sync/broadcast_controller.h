#pragma once

#include <async/broadcast.h>

#include <functional>
#include <utility>

namespace app {

// A broadcast stream that its owner closes: events added while nobody listens are lost,
// and once closed it delivers nothing and accepts no new listener. Providers hand one out
// and close it when they are disposed.
template <class T>
class BroadcastController {
 public:
  BroadcastController() = default;
  BroadcastController(const BroadcastController&) = delete;
  BroadcastController& operator=(const BroadcastController&) = delete;

  // Delivered at once to every current listener; ignored once closed.
  void add(const T& event) {
    if (!closed_) stream_.emit(event);
  }
  // A listener for the events added from now on; an empty subscription once closed.
  [[nodiscard]] fw::Subscription listen(std::function<void(const T&)> listener) {
    if (closed_) return {};
    return stream_.subscribe(std::move(listener));
  }
  void close() {
    closed_ = true;
    stream_ = fw::Broadcast<T>();
  }
  bool isClosed() const { return closed_; }
  std::size_t listenerCount() const { return stream_.subscriberCount(); }

 private:
  fw::Broadcast<T> stream_;
  bool closed_ = false;
};

}  // namespace app
