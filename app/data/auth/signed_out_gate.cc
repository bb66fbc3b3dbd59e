/*
 * Holds back requests that carry no Authorization header once one with it has passed. The flag
 * belongs to one client and never returns to false, so a sign-out needs no call here.
 */
#include "data/auth/signed_out_gate.h"

#include <async/cancelled_error.h>
#include <async/task.h>
#include <http/http_client.h>
#include <log/debug_log.h>

#include <memory>

namespace app {

namespace {

constexpr const char* kAuthPrefix = "/auth/";

fw::Task<fw::HttpRequest> passOrHold(std::shared_ptr<bool> tokenSent, fw::HttpRequest request) {
  if (request.headers.get("Authorization")) {
    *tokenSent = true;
    co_return request;
  }
  if (*tokenSent && !request.path.starts_with(kAuthPrefix)) {
    fw::debugLog("auth: not sent, nobody is signed in: ", request.method + " " + request.path);
    throw fw::CancelledError();
  }
  co_return request;
}

}  // namespace

void closeToRequestsWithoutToken(fw::HttpClient& client) {
  // Shared, so that the stored interceptor and each passOrHold coroutine it starts work on the
  // same flag.
  auto tokenSent = std::make_shared<bool>(false);
  client.addRequestInterceptor(
      [tokenSent](fw::HttpRequest request) { return passOrHold(tokenSent, std::move(request)); });
}

}  // namespace app
