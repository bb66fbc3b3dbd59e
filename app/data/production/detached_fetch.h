#pragma once

#include <async/completer.h>
#include <http/http_request.h>

#include <memory>

#include "json/json.h"

namespace app {

class KavriApi;

// Sends the request now, on its own: dropping every wait on the completer never cancels
// it, and its answer (the body as wire::fetchJson reads it) or failure lands in the
// completer, which outlives its waiters. For the production providers, whose requests
// run to their end even when nobody watches them any more.
fw::Completer<fw::Json> fetchDetached(std::shared_ptr<KavriApi> api, fw::HttpRequest request);

}  // namespace app
