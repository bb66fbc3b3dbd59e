/*
 * Turns an ApiCall into an HTTP request and returns the JSON answer.
 */
#include "data/wire/api_call.h"

#include <http/http_body.h>

#include <nlohmann/json.hpp>

#include "base/api/record_route.h"
#include "data/wire/api_fetch.h"

namespace app::wire {

std::string pathOf(const std::vector<std::string>& pieces) {
  std::string path;
  // Even positions are literal path text and odd ones are values that requestPath encodes, as in
  // "/vehicles/", id, "/place". A path that starts with a value needs an empty first piece.
  for (std::size_t i = 0; i < pieces.size(); ++i) path += i % 2 == 0 ? pieces[i] : requestPath("", pieces[i]);
  return path;
}

fw::Task<fw::Json> callJson(std::shared_ptr<KavriApi> api, ApiCall call, fw::Cancellable cancellable) {
  // Building the path inside the coroutine makes a refused value fail the task.
  fw::HttpRequest request = fw::HttpRequest::make(call.method, pathOf(call.pieces),
                                                  call.body ? fw::HttpBody::json(*call.body) : fw::HttpBody{});
  request.query = std::move(call.query);
  if (call.idempotencyKey) request.headers.set("Idempotency-Key", *call.idempotencyKey);
  fw::Task<fw::Json> fetching = fetchJson(std::move(api), std::move(request), std::move(cancellable));
  co_return co_await std::move(fetching);
}

}  // namespace app::wire
