#pragma once

#include <async/task.h>

#include <exception>
#include <map>
#include <memory>
#include <string>

#include "base/api/api_failure.h"

namespace app::wire {

// The last answer of each key of a provider family, kept for the container's life, so
// that a screen opened again without a connection shows what it showed before.
template <class T>
using LastKnown = std::shared_ptr<std::map<std::string, T>>;

// Awaits `task` and keeps its value under `key`; when it fails for want of a connection
// and a value is kept, gives that value instead. Every other outcome passes unchanged.
template <class T>
fw::Task<T> lastKnownWhenOffline(LastKnown<T> kept, std::string key, fw::Task<T> task) {
  std::exception_ptr failure;
  try {
    T value = co_await std::move(task);
    (*kept)[key] = value;
    co_return value;
  } catch (...) {
    failure = std::current_exception();
  }
  const auto found = kept->find(key);
  if (found == kept->end() || !isConnectivityError(failure)) std::rethrow_exception(failure);
  co_return found->second;
}

}  // namespace app::wire
