#pragma once

#include <async/task.h>
#include <http/http_exception.h>

#include <type_traits>
#include <utility>

#include "base/api/api_failure.h"

namespace app {

// Awaits `call` and gives its result. A failure of the HTTP client is thrown as what
// `convert` makes of it; any other failure passes unchanged.
template <class T, class Convert>
fw::Task<T> rethrowHttpFailure(fw::Task<T> call, Convert convert) {
  try {
    if constexpr (std::is_void_v<T>) {
      co_await std::move(call);
      co_return;
    } else {
      co_return co_await std::move(call);
    }
  } catch (const fw::HttpException& error) {
    throw convert(error);
  }
}

// Awaits `call` and gives its result. A failure of the HTTP client reaches the caller as
// the ApiFailure built from it (the answer's status and the server's message); any other
// failure passes unchanged.
//
// The online flag's loaders must see the client's own failure to tell "offline" from a
// refusal, so mark the flag inside the guard, not around it:
//   guardApi(wire::markingOnline(mark, fetch(...)))
template <class T>
fw::Task<T> guardApi(fw::Task<T> call) {
  return rethrowHttpFailure(std::move(call), &ApiFailure::fromHttpError);
}

}  // namespace app
