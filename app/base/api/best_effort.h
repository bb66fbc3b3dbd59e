#pragma once

#include <async/task.h>

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/api/api_failure.h"

namespace app {

// A step whose failure changes nothing for the caller (closing, stopping, telling the
// server something it can live without): run it, and when it fails leave the one log line
// "<prefix><what>: <the failure>" (none for a cancellation) and go on.
void bestEffort(std::string_view prefix, std::string_view what, const std::function<void()>& step);

// The same for a task, awaited to its end; its result, if any, is dropped.
template <class T>
fw::Task<void> bestEffort(std::string prefix, std::string what, fw::Task<T> step) {
  try {
    if constexpr (std::is_void_v<T>)
      co_await std::move(step);
    else
      (void)co_await std::move(step);
  } catch (...) {
    logUnlessCancelled(prefix, what, std::current_exception());
  }
}

}  // namespace app
