/*
 * Asks the server for an organisation's dispatch readiness and parses the body.
 */
#include "data/dispatch/dispatch_readiness_remote.h"

#include <http/http_request.h>

#include <nlohmann/json.hpp>

#include "base/api/kavri_api.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

// A free coroutine with parameters by value: its frame owns the API and the request, so the remote
// may be a temporary, as it is in the provider.
fw::Task<DispatchReadiness> readReadiness(std::shared_ptr<KavriApi> api, fw::HttpRequest request) {
  const fw::Json body = co_await wire::fetchJson(std::move(api), std::move(request));
  co_return DispatchReadiness::parse(body);
}

}  // namespace

DispatchReadinessRemote::DispatchReadinessRemote(std::shared_ptr<KavriApi> api) : api_(std::move(api)) {}

// Not a coroutine itself, so `orgId` is copied into the request before the call returns.
fw::Task<DispatchReadiness> DispatchReadinessRemote::readiness(const std::string& orgId,
                                                               fw::Cancellable cancellable) const {
  fw::HttpRequest request = fw::HttpRequest::get("/fleet/dispatch-readiness", {{"orgId", orgId}});
  request.cancellable = std::move(cancellable);
  return readReadiness(api_, std::move(request));
}

}  // namespace app
