#pragma once

#include <async/task.h>
#include <http/http_request.h>

#include <exception>
#include <memory>

#include "json/json.h"

namespace app {
class KavriApi;
}

namespace app::wire {

// Sends a request through the API client and gives the answer's body as JSON. A body
// that is not JSON at all is given as a JSON string of its text, an empty body as null:
// the readers then take their defaults instead of failing on content. The client is
// held until the answer is in. Failures are the HTTP client's exceptions, unchanged; a
// request cancelled through `cancellable` (when given, it replaces the request's own)
// ends with fw::CancelledError.
fw::Task<fw::Json> fetchJson(std::shared_ptr<KavriApi> api, fw::HttpRequest request, fw::Cancellable cancellable = {});

// The same for a request whose answer has nothing the caller needs.
fw::Task<void> fetchNothing(std::shared_ptr<KavriApi> api, fw::HttpRequest request, fw::Cancellable cancellable = {});

// True for a failure of the HTTP client whose answer has the status 404.
bool isNotFound(const std::exception_ptr& failure);

// The body of an answer as fetchJson reads it.
fw::Json bodyOf(const std::string& text);

}  // namespace app::wire
