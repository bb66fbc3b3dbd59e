#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <utility>
#include <optional>
#include <variant>

#include "async/main_loop.h"

namespace fw {

namespace detail {

template <class T>
struct CallbackState {
  using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
  // Touched on the main thread only: a settle from any thread is carried there first.
  std::optional<std::variant<Value, std::exception_ptr>> result;
  std::coroutine_handle<> waiter;  // empty once the waiting frame is gone

  static void settle(std::variant<Value, std::exception_ptr> r, const std::shared_ptr<CallbackState>& self) {
    // Always resumed from the main loop, never inside the callback that settled it: the
    // library that called back may still be using its own objects, and a worker thread
    // may be the one settling.
    auto boxed = std::make_shared<std::variant<Value, std::exception_ptr>>(std::move(r));  // may be move-only
    postToMain([self, boxed] {
      if (self->result) return;
      self->result = std::move(*boxed);
      if (auto w = std::exchange(self->waiter, {})) w.resume();
    });
  }
};

}  // namespace detail

// The settling side of awaitCallback: the first resolve or reject wins. Any thread may
// settle; the awaiting coroutine always resumes on the main loop.
template <class T>
class Resolver {
 public:
  using State = detail::CallbackState<T>;
  explicit Resolver(std::shared_ptr<State> state) : state_(std::move(state)) {}

  template <class U = T>
    requires(!std::is_void_v<U>)
  void resolve(U value) const {
    State::settle(std::variant<typename State::Value, std::exception_ptr>(std::in_place_index<0>, std::move(value)),
                  state_);
  }
  template <class U = T>
    requires std::is_void_v<U>
  void resolve() const {
    State::settle(std::variant<std::monostate, std::exception_ptr>(std::in_place_index<0>), state_);
  }
  void reject(std::exception_ptr error) const {
    State::settle(std::variant<typename State::Value, std::exception_ptr>(std::in_place_index<1>, error), state_);
  }
  template <class E>
  void reject(E error) const {
    reject(std::make_exception_ptr(std::move(error)));
  }

 private:
  std::shared_ptr<State> state_;
};

// Bridges a callback API into a coroutine: `start` receives a Resolver and starts the
// operation; the awaiting coroutine resumes on the main loop with the value or the
// exception. When the awaiting frame is destroyed first, the late answer is dropped.
template <class T, class Start>
auto awaitCallback(Start start) {
  using State = detail::CallbackState<T>;
  struct Awaiter {
    Start start;
    std::shared_ptr<State> state = std::make_shared<State>();
    Awaiter(Start s) : start(std::move(s)) {}
    Awaiter(Awaiter&&) = default;
    ~Awaiter() {
      if (state) state->waiter = {};
    }
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
      state->waiter = h;
      start(Resolver<T>(state));
    }
    T await_resume() {
      auto& r = *state->result;
      if (r.index() == 1) std::rethrow_exception(std::get<1>(r));
      if constexpr (!std::is_void_v<T>) return std::move(std::get<0>(r));
    }
  };
  return Awaiter(std::move(start));
}

}  // namespace fw
