/*
 * Reads and changes whether the user is in service. While nobody is signed in, the provider gives
 * the default status, in service with nothing waiting, and sends no request. A change gives back
 * the delivered count, which serviceChangedKey combines with the requested state to choose the
 * message. The change gets no Ref, so the provider keeps its old status until it is read again.
 */
#include "data/profile/service_status_provider.h"

#include <http/http_request.h>
#include <json/json_numbers.h>
#include <state/state.h>

#include <nlohmann/json.hpp>
#include <utility>

#include "base/api/api_provider.h"
#include "data/auth/signed_in_user_key_provider.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

fw::Task<ServiceStatus> loadServiceStatus(std::shared_ptr<KavriApi> api, fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking =
      wire::fetchJson(std::move(api), fw::HttpRequest::get("/profile/service"), std::move(cancellable));
  const fw::Json body = co_await std::move(asking);
  co_return ServiceStatus::fromJson(body);
}

fw::Task<ServiceStatus> signedOutValue() { co_return ServiceStatus{}; }

}  // namespace

const fw::FutureProvider<ServiceStatus> serviceStatusProvider([](fw::Ref& ref) {
  // Nobody signed in: a request without a token would only be refused.
  if (ref.watch(signedInUserKeyProvider).empty()) return signedOutValue();
  return loadServiceStatus(ref.watch(apiProvider), ref.cancellable());
});

fw::Task<int> changeServiceStatus(std::shared_ptr<KavriApi> api, bool inService) {
  const fw::Json body{{"inService", inService}};
  fw::Task<fw::Json> sending =
      wire::fetchJson(std::move(api), fw::HttpRequest::put("/profile/service", fw::HttpBody::json(body)));
  const fw::Json answer = co_await std::move(sending);
  // An answer without an object still counts as a completed change, with nothing delivered.
  if (!answer.is_object()) co_return 0;
  co_return static_cast<int>(fw::json::truncatedNumber(answer, "delivered"));
}

// The count matters only on coming back: (false, 4) gives "serviceOffDone", (true, 0)
// "serviceBack" and (true, 1) "serviceBackWithWaiting". The views point at string literals, so
// they stay valid.
std::string_view serviceChangedKey(bool inService, int delivered) {
  if (!inService) return "serviceOffDone";
  return delivered >= 1 ? "serviceBackWithWaiting" : "serviceBack";
}

}  // namespace app
