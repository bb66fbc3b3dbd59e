/*
 * Runs a request as a spawned coroutine whose link to the caller is a completer; no cancellable is
 * passed to the fetch.
 */
#include "data/production/detached_fetch.h"

#include <async/spawn.h>

#include <nlohmann/json.hpp>

#include <utility>

#include "data/wire/api_fetch.h"

namespace app {

namespace {

fw::Task<void> fetchInto(std::shared_ptr<KavriApi> api, fw::HttpRequest request, fw::Completer<fw::Json> answer) {
  try {
    auto fetching = wire::fetchJson(std::move(api), std::move(request));
    fw::Json body = co_await fetching;
    answer.complete(std::move(body));
  } catch (...) {
    // Catches everything, so a failure reaches the waiters instead of escaping into the spawned
    // task.
    answer.fail(std::current_exception());
  }
}

}  // namespace

fw::Completer<fw::Json> fetchDetached(std::shared_ptr<KavriApi> api, fw::HttpRequest request) {
  fw::Completer<fw::Json> answer;
  fw::spawn(fetchInto(std::move(api), std::move(request), answer), "production request: ");
  return answer;
}

}  // namespace app
