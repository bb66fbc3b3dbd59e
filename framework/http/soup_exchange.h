#pragma once

#include <libsoup/soup.h>

#include <chrono>
#include <string>

#include "async/task.h"
#include "http/gobject_ref.h"
#include "http/http_headers.h"
#include "http/http_request.h"
#include "http/http_response.h"

namespace fw {

struct ExchangeTimeouts {
  std::chrono::milliseconds connect{0};
  std::chrono::milliseconds send{0};
  std::chrono::milliseconds receive{0};
};

// One round trip over libsoup, below the interceptors: sends `request` to `url` with
// `headers` (the client's defaults merged with the request's, in order) and reads the
// whole answer. Every failure is an HttpException with its precise kind; an exception
// from one of the request's callbacks passes through unchanged. Dropping the task
// cancels the exchange.
Task<HttpResponse> exchangeOverSoup(GObjectRef<SoupSession> session, HttpRequest request, std::string url,
                                    HttpHeaders headers, ExchangeTimeouts timeouts);

}  // namespace fw
