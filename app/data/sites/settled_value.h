#pragma once

#include <async/completer.h>
#include <async/task.h>
#include <state/async_value.h>

#include <exception>

namespace app {

// The data of an asynchronous value that a provider's computation watches; its failure
// rethrown. While it loads without data the task waits: the computation runs again, and
// drops this task, when the value settles.
template <class T>
fw::Task<T> settledValue(fw::AsyncValue<T> value) {
  if (value.hasError()) std::rethrow_exception(value.exception());
  if (value.isLoading() && !value.hasValue()) {
    fw::Completer<void> never;
    auto waiting = never.wait();
    co_await waiting;
  }
  co_return value.requireValue();
}

}  // namespace app
