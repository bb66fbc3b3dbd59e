#pragma once

#include <async/task.h>
#include <http/http_request.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace app {
class KavriApi;
}

namespace app::wire {

// What one request sends. The path is given as literal pieces and ids in turn
// ("/concrete-trips/", id, "/status") and made inside the task, so that a refused id fails
// the task before anything is sent.
struct ApiCall {
  std::string method;
  std::vector<std::string> pieces;
  fw::QueryParameters query;
  std::optional<fw::Json> body;
  std::optional<std::string> idempotencyKey;  // sent as "Idempotency-Key"
};

// The path of the pieces: the literal ones as they are, each id through pathSegment.
std::string pathOf(const std::vector<std::string>& pieces);

// Sends the call through the API client and gives the answer's body as fetchJson reads it.
fw::Task<fw::Json> callJson(std::shared_ptr<KavriApi> api, ApiCall call, fw::Cancellable cancellable = {});

}  // namespace app::wire
