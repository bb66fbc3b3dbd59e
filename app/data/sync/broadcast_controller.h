#pragma once

#include <async/broadcast.h>

#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace app {

// A broadcast stream that its owner closes: events added while nobody listens are lost,
// and once closed it delivers nothing and accepts no new listener. Providers hand one out
// and close it when they are disposed.
//
// An event added by a listener while another event is being delivered waits until every
// listener has had the first one: a plain re-entrant emit would hand later listeners the
// newer event before the older one, and they would end on the stale value.
template <class T>
class BroadcastController {
 public:
  BroadcastController() = default;
  BroadcastController(const BroadcastController&) = delete;
  BroadcastController& operator=(const BroadcastController&) = delete;
  ~BroadcastController() { *alive_ = false; }

  // Delivered to every current listener, after the events already being delivered;
  // ignored once closed.
  void add(const T& event) {
    if (closed_) return;
    waiting_.push_back(event);
    if (delivering_) return;
    deliverWaiting();
  }
  // A listener for the events added from now on; an empty subscription once closed.
  [[nodiscard]] fw::Subscription listen(std::function<void(const T&)> listener) {
    if (closed_) return {};
    return stream_.subscribe(std::move(listener));
  }
  void close() {
    closed_ = true;
    waiting_.clear();
    stream_ = fw::Broadcast<T>();
  }
  bool isClosed() const { return closed_; }
  std::size_t listenerCount() const { return stream_.subscriberCount(); }

 private:
  void deliverWaiting() {
    // A listener may end the controller's life; nothing of it is touched after that.
    const std::shared_ptr<bool> alive = alive_;
    delivering_ = true;
    struct Reset {
      const std::shared_ptr<bool>& alive;
      bool& delivering;
      ~Reset() {
        if (*alive) delivering = false;
      }
    } reset{alive, delivering_};
    while (!waiting_.empty()) {
      T next = std::move(waiting_.front());
      waiting_.pop_front();
      stream_.emit(next);
      if (!*alive) return;
    }
  }

  fw::Broadcast<T> stream_;
  std::deque<T> waiting_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool closed_ = false;
  bool delivering_ = false;
};

}  // namespace app
