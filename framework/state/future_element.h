#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

#include "async/lifetime.h"
#include "async/main_loop.h"
#include "async/task.h"
#include "state/async_value.h"
#include "state/element.h"
#include "state/ref.h"

namespace fw::detail {

// The element of a future provider: loading until the builder's task ends, then its
// result or its failure. The element owns the running task, so a new computation or a
// disposal destroys it (and with it whatever it waits on); a result that was already on
// its way is dropped because it belongs to an earlier computation.
template <class T>
class FutureElement final : public Element<AsyncValue<T>> {
 public:
  using Build = std::function<Task<T>(Ref&)>;

  FutureElement(ProviderContainer& container, ProviderKey key, Build build, Lifespan lifespan)
      : Element<AsyncValue<T>>(container, std::move(key), lifespan), build_(std::move(build)) {}
  // A fixed state in place of a task, for overrides.
  FutureElement(ProviderContainer& container, ProviderKey key, AsyncValue<T> fixed, Lifespan lifespan)
      : Element<AsyncValue<T>>(container, std::move(key), lifespan), fixed_(std::move(fixed)) {}

 protected:
  void compute(Ref& ref, bool keepPrevious) override {
    if (fixed_) return this->setState(*fixed_);
    const auto& previous = this->current();
    auto loading = AsyncValue<T>::loading();
    this->setState(keepPrevious && previous ? loading.withPrevious(*previous) : loading);
    Task<T> task;
    try {
      task = build_(ref);
    } catch (...) {
      return settle(this->generation(), AsyncValue<T>::error(std::current_exception()));
    }
    running_ = drive(std::move(task), this, this->generation(), this->lifetimeToken());
    auto awaiter = std::move(running_).operator co_await();
    awaiter.await_suspend(std::noop_coroutine()).resume();
  }
  void releaseComputation() override { running_ = Task<void>(); }

 private:
  // Delivers on a later turn of the loop, never from inside the task's own frame: a
  // listener may well start a new computation, which destroys that frame.
  static Task<void> drive(Task<T> task, FutureElement* self, std::uint64_t generation, LifetimeToken alive) {
    std::optional<AsyncValue<T>> outcome;
    try {
      outcome.emplace(AsyncValue<T>::data(co_await std::move(task)));
    } catch (...) {
      outcome.emplace(AsyncValue<T>::error(std::current_exception()));
    }
    postToMain([self, generation, alive, outcome = std::move(*outcome)] {
      if (alive) self->settle(generation, outcome);
    });
  }

  void settle(std::uint64_t generation, const AsyncValue<T>& outcome) {
    if (generation != this->generation() || this->dirty()) return;
    const auto& previous = this->current();
    this->setState(previous ? outcome.withPrevious(*previous) : outcome);
  }

  Build build_;
  std::optional<AsyncValue<T>> fixed_;
  Task<void> running_;
};

}  // namespace fw::detail
