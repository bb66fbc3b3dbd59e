#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>
#include <state/future_provider.h>
#include <state/provider.h>

#include <memory>
#include <string>

#include "data/calls/client_call_consent.h"

namespace app {

class KavriApi;

// The customer's recording consent on "/client/call-consent". The HTTP client's failures
// reach the caller unchanged.
class CallConsentApi {
 public:
  explicit CallConsentApi(std::shared_ptr<KavriApi> api);

  // GET /client/call-consent.
  fw::Task<ClientCallConsent> get(fw::Cancellable cancellable = {}) const;
  // POST /client/call-consent {"lang"}: the stored consent from the answer.
  fw::Task<ClientCallConsent> give(std::string lang) const;

 private:
  std::shared_ptr<KavriApi> api_;
};

// Over the API client of apiProvider, made anew when that changes.
extern const fw::Provider<std::shared_ptr<CallConsentApi>> callConsentApiProvider;
// The customer's consent; disposed when nobody watches it. Invalidated after a consent is
// given, so that the next watcher reads the new one.
extern const fw::FutureProvider<ClientCallConsent> clientCallConsentProvider;

}  // namespace app
