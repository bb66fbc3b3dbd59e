#pragma once

#include <memory>

#include "async/cancelled_error.h"

namespace fw {

namespace detail {
// What a Lifetime shares with its tokens: the cancellable of the work its owner started,
// made on first use.
struct LifeState {
  Cancellable cancellable;
  const Cancellable& cancellableNow() {
    if (!cancellable) cancellable = Gio::Cancellable::create();
    return cancellable;
  }
};
}  // namespace detail

// A weak view of an object's life: a coroutine started by a widget takes a token and
// tests it after every co_await before touching the widget.
class LifetimeToken {
 public:
  LifetimeToken() = default;
  explicit LifetimeToken(std::weak_ptr<detail::LifeState> state) : state_(std::move(state)) {}
  explicit operator bool() const { return !state_.expired(); }

  // Cancelled when the owner goes: the requests that the coroutine starts take it, so that
  // they end with the owner. Without an owner (it is gone, or the token is empty) it is
  // one that is cancelled already.
  Cancellable cancellable() const {
    if (auto state = state_.lock()) return state->cancellableNow();
    auto gone = Gio::Cancellable::create();
    gone->cancel();
    return gone;
  }

 private:
  std::weak_ptr<detail::LifeState> state_;
};

// Owned by the object whose life the tokens follow (a value member, destroyed with it).
// Its end expires the tokens and cancels their cancellable, which ends every request
// that took it.
class Lifetime {
 public:
  Lifetime() : state_(std::make_shared<detail::LifeState>()) {}
  ~Lifetime() {
    // The tokens see the owner gone before any cancellation handler runs.
    const Cancellable cancellable = state_->cancellable;
    state_.reset();
    if (cancellable) cancellable->cancel();
  }
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;
  LifetimeToken token() const { return LifetimeToken(state_); }
  Cancellable cancellable() const { return state_->cancellableNow(); }

 private:
  std::shared_ptr<detail::LifeState> state_;
};

}  // namespace fw
