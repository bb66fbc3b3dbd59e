#pragma once

#include <async/task.h>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

namespace testsupport {

// Starts a task at once and keeps its outcome, so that a test can have several tasks in
// flight and look at each one after running the loop.
template <class T>
class StartedTask {
  using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
  using Outcome = std::optional<std::variant<Value, std::exception_ptr>>;

 public:
  explicit StartedTask(fw::Task<T> task) : outcome_(std::make_shared<Outcome>()) {
    driver_ = drive(std::move(task), outcome_);
    auto awaiter = std::move(driver_).operator co_await();
    awaiter.await_suspend(std::noop_coroutine()).resume();
  }

  bool done() const { return outcome_->has_value(); }
  bool failed() const { return done() && (*outcome_)->index() == 1; }
  // The value, or the task's exception rethrown. Only once done.
  Value get() const {
    if ((*outcome_)->index() == 1) std::rethrow_exception(std::get<1>(**outcome_));
    return std::get<0>(**outcome_);
  }

 private:
  static fw::Task<void> drive(fw::Task<T> task, std::shared_ptr<Outcome> out) {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await std::move(task);
        out->emplace(std::in_place_index<0>);
      } else {
        out->emplace(std::in_place_index<0>, co_await std::move(task));
      }
    } catch (...) {
      out->emplace(std::in_place_index<1>, std::current_exception());
    }
  }

  std::shared_ptr<Outcome> outcome_;
  fw::Task<void> driver_;
};

}  // namespace testsupport
