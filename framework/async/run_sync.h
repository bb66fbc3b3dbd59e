#pragma once

#include <glib.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <variant>

#include "async/spawn.h"
#include "async/task.h"

namespace fw {

// Runs the main loop until `predicate` holds or `timeout` passes; true when it held.
template <class Predicate>
bool runLoopUntil(Predicate predicate, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  const gint64 deadline = g_get_monotonic_time() + std::chrono::duration_cast<std::chrono::microseconds>(timeout).count();
  while (!predicate()) {
    if (g_get_monotonic_time() >= deadline) return false;
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(500);
  }
  return true;
}

// Drives a task to its end by running the main loop, for tests, benchmarks and the
// few synchronous edges of the program. Rethrows the task's exception; throws
// std::runtime_error when the task does not finish within `timeout`.
template <class T>
T runSync(Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
  std::optional<std::variant<Value, std::exception_ptr>> result;
  auto driver = [](Task<T> t, std::optional<std::variant<Value, std::exception_ptr>>* out) -> Task<void> {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await std::move(t);
        out->emplace(std::in_place_index<0>);
      } else {
        out->emplace(std::in_place_index<0>, co_await std::move(t));
      }
    } catch (...) {
      out->emplace(std::in_place_index<1>, std::current_exception());
    }
  };
  Task<void> running = driver(std::move(task), &result);
  auto awaitable = std::move(running).operator co_await();
  awaitable.await_suspend(std::noop_coroutine()).resume();
  if (!runLoopUntil([&] { return result.has_value(); }, timeout)) throw std::runtime_error("task timed out");
  if (result->index() == 1) std::rethrow_exception(std::get<1>(*result));
  if constexpr (!std::is_void_v<T>) return std::move(std::get<0>(*result));
}

}  // namespace fw
