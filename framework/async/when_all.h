#pragma once

#include <exception>
#include <memory>
#include <vector>

#include "async/completer.h"
#include "async/task.h"

namespace fw {

namespace detail {
struct WhenAllState {
  std::size_t remaining = 0;
  std::exception_ptr firstError;
  Completer<void> done;
};

inline Task<void> runOne(Task<void> task, std::shared_ptr<WhenAllState> state) {
  try {
    co_await std::move(task);
  } catch (...) {
    if (!state->firstError) state->firstError = std::current_exception();
  }
  if (--state->remaining == 0) state->done.complete();
}

// Starts a task now and lets it run to its end on its own.
struct Started {
  struct promise_type {
    Started get_return_object() const noexcept { return {}; }
    std::suspend_never initial_suspend() const noexcept { return {}; }
    std::suspend_never final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() const noexcept {}
  };
};
inline Started start(Task<void> task) { co_await std::move(task); }
}  // namespace detail

// Starts every task at once and completes when all have completed. The first failure,
// in completion order, is rethrown — but only after every task has finished, so that no
// work is left running behind the caller's back.
inline Task<void> whenAll(std::vector<Task<void>> tasks) {
  if (tasks.empty()) co_return;
  auto state = std::make_shared<detail::WhenAllState>();
  state->remaining = tasks.size();
  for (auto& t : tasks) detail::start(detail::runOne(std::move(t), state));
  co_await state->done.wait();
  if (state->firstError) std::rethrow_exception(state->firstError);
}

}  // namespace fw
