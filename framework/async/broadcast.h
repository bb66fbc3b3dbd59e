#pragma once

#include <functional>
#include <list>
#include <memory>
#include <utility>

namespace fw {

// Ends a subscription when destroyed; movable, not copyable.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      cancel();
      cancel_ = std::exchange(other.cancel_, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { cancel(); }
  void cancel() {
    if (auto c = std::exchange(cancel_, nullptr)) c();
  }
  explicit operator bool() const { return static_cast<bool>(cancel_); }

 private:
  std::function<void()> cancel_;
};

// A stream of events delivered at once to every current subscriber, in subscription
// order. A subscriber added or removed during an emission takes effect for the next one.
template <class T>
class Broadcast {
  struct Entry {
    std::function<void(const T&)> callback;
    bool live = true;
  };
  struct State {
    std::list<std::shared_ptr<Entry>> entries;
  };

 public:
  Broadcast() : state_(std::make_shared<State>()) {}

  [[nodiscard]] Subscription subscribe(std::function<void(const T&)> callback) {
    auto entry = std::make_shared<Entry>(Entry{std::move(callback), true});
    state_->entries.push_back(entry);
    std::weak_ptr<State> weak = state_;
    return Subscription([weak, entry] {
      entry->live = false;
      if (auto s = weak.lock()) s->entries.remove(entry);
    });
  }

  void emit(const T& event) {
    auto snapshot = state_->entries;
    for (auto& e : snapshot)
      if (e->live) e->callback(event);
  }

  std::size_t subscriberCount() const { return state_->entries.size(); }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace fw
