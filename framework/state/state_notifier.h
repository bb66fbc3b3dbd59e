#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

#include "async/broadcast.h"
#include "async/lifetime.h"
#include "state/value_equality.h"

namespace fw {

// An object that holds a value of T and tells its subscribers when the value changes;
// setting an equal value tells nobody. Subclasses add the methods that change it.
// Its provider disposes it; asynchronous methods check mounted() (or hold lifetimeToken())
// after every wait before they set the state again.
template <class T>
class StateNotifier {
 public:
  using State = T;

  explicit StateNotifier(T initial) : state_(std::move(initial)) {}
  virtual ~StateNotifier() = default;
  StateNotifier(const StateNotifier&) = delete;
  StateNotifier& operator=(const StateNotifier&) = delete;

  const T& state() const { return state_; }

  // Changes only; the current value is state().
  [[nodiscard]] Subscription subscribe(std::function<void(const T&)> listener) {
    return changes_.subscribe(std::move(listener));
  }

  bool mounted() const { return lifetime_.has_value(); }
  // Expires when the notifier is disposed or destroyed.
  LifetimeToken lifetimeToken() const { return lifetime_ ? lifetime_->token() : LifetimeToken(); }

  // Overriders call this one too.
  virtual void dispose() {
    lifetime_.reset();
    changes_ = Broadcast<T>();
  }

 protected:
  void setState(T next) {
    if (!mounted()) throw std::logic_error("state notifier changed after it was disposed");
    if (sameValue(state_, next)) return;
    state_ = std::move(next);
    const T snapshot = state_;  // a subscriber may set the state again while others wait
    changes_.emit(snapshot);
  }

 private:
  T state_;
  Broadcast<T> changes_;
  std::optional<Lifetime> lifetime_{std::in_place};
};

}  // namespace fw
