#include "data/calls/call_consent_api.h"

#include <http/http_request.h>

#include <nlohmann/json.hpp>

#include "base/api/api_provider.h"
#include "base/api/kavri_api.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

constexpr const char* kConsentPath = "/client/call-consent";

fw::Task<ClientCallConsent> consentOf(std::shared_ptr<KavriApi> api, fw::HttpRequest request,
                                      fw::Cancellable cancellable) {
  fw::Task<fw::Json> fetching = wire::fetchJson(std::move(api), std::move(request), std::move(cancellable));
  const fw::Json answer = co_await std::move(fetching);
  co_return ClientCallConsent::fromJson(answer);
}

fw::Task<ClientCallConsent> loadConsent(std::shared_ptr<CallConsentApi> api) {
  fw::Task<ClientCallConsent> getting = api->get();
  co_return co_await std::move(getting);
}

}  // namespace

CallConsentApi::CallConsentApi(std::shared_ptr<KavriApi> api) : api_(std::move(api)) {}

fw::Task<ClientCallConsent> CallConsentApi::get(fw::Cancellable cancellable) const {
  return consentOf(api_, fw::HttpRequest::get(kConsentPath), std::move(cancellable));
}

fw::Task<ClientCallConsent> CallConsentApi::give(std::string lang) const {
  fw::Json body = fw::Json::object();
  body["lang"] = std::move(lang);
  return consentOf(api_, fw::HttpRequest::post(kConsentPath, fw::HttpBody::json(body)), {});
}

const fw::Provider<std::shared_ptr<CallConsentApi>> callConsentApiProvider([](fw::Ref& ref) {
  return std::make_shared<CallConsentApi>(ref.watch(apiProvider));
});

const fw::FutureProvider<ClientCallConsent> clientCallConsentProvider(
    [](fw::Ref& ref) { return loadConsent(ref.watch(callConsentApiProvider)); }, fw::Lifespan::autoDispose);

}  // namespace app
