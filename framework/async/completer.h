#pragma once

#include <coroutine>
#include <exception>
#include <list>
#include <memory>
#include <utility>
#include <optional>
#include <stdexcept>
#include <variant>

#include "async/cancelled_error.h"
#include "async/main_loop.h"

namespace fw {

// A value that arrives once and may be awaited by any number of coroutines; the core of
// single-flight work (the first caller starts the work, the others await its completer).
// Waiters resume on the main loop. A waiter whose frame is destroyed is forgotten.
template <class T>
class Completer {
  using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

  struct State {
    std::optional<std::variant<Value, std::exception_ptr>> result;
    std::list<std::coroutine_handle<>*> waiters;  // each points into a live awaiter

    void wakeAll(const std::shared_ptr<State>& self) {
      for (auto* w : waiters) {
        postToMain([self, w] {
          // The awaiter unlinks itself when its frame dies; only resume linked ones.
          for (auto it = self->waiters.begin(); it != self->waiters.end(); ++it) {
            if (*it == w) {
              self->waiters.erase(it);
              if (auto h = std::exchange(*w, {})) h.resume();
              return;
            }
          }
        });
      }
    }
  };

 public:
  Completer() : state_(std::make_shared<State>()) {}

  bool isCompleted() const { return state_->result.has_value(); }

  template <class U = T>
    requires(!std::is_void_v<U>)
  void complete(U value) {
    settle(std::variant<Value, std::exception_ptr>(std::in_place_index<0>, std::move(value)));
  }
  template <class U = T>
    requires std::is_void_v<U>
  void complete() {
    settle(std::variant<Value, std::exception_ptr>(std::in_place_index<0>));
  }
  void fail(std::exception_ptr error) { settle(std::variant<Value, std::exception_ptr>(std::in_place_index<1>, error)); }

  // With a cancellable, the wait also ends when it is cancelled, with CancelledError; the
  // completer and its other waiters are not affected.
  auto wait(Cancellable cancellable = {}) const {
    struct Awaiter {
      std::shared_ptr<State> state;
      Cancellable cancellable;
      std::coroutine_handle<> handle;
      gulong cancelHandler = 0;
      std::shared_ptr<bool> linked;  // with a cancellable: false once this awaiter is gone
      Awaiter(std::shared_ptr<State> s, Cancellable c) : state(std::move(s)), cancellable(std::move(c)) {}
      Awaiter(const Awaiter&) = delete;
      ~Awaiter() {
        if (linked) *linked = false;
        if (cancelHandler) cancellable->disconnect(cancelHandler);
        state->waiters.remove(&handle);
      }
      bool await_ready() const noexcept {
        return state->result.has_value() || (cancellable && cancellable->is_cancelled());
      }
      void await_suspend(std::coroutine_handle<> h) {
        handle = h;
        state->waiters.push_back(&handle);
        if (!cancellable) return;
        linked = std::make_shared<bool>(true);
        cancelHandler = cancellable->connect([this] { onCancelled(); });
      }
      T await_resume() {
        if (!state->result) throw CancelledError();
        auto& r = *state->result;
        if (r.index() == 1) std::rethrow_exception(std::get<1>(r));
        if constexpr (!std::is_void_v<T>) return std::get<0>(r);
      }
      // The cancelled signal may come from inside cancel() on any stack; resume on the loop.
      void onCancelled() {
        postToMain([this, guard = linked] {
          if (!*guard) return;
          state->waiters.remove(&handle);
          if (auto h = std::exchange(handle, {})) h.resume();
        });
      }
    };
    return Awaiter(state_, std::move(cancellable));
  }

 private:
  void settle(std::variant<Value, std::exception_ptr> r) {
    if (state_->result) throw std::logic_error("completer already completed");
    state_->result = std::move(r);
    state_->wakeAll(state_);
  }
  std::shared_ptr<State> state_;
};

}  // namespace fw
