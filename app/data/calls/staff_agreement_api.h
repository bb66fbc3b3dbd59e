#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>
#include <state/provider.h>

#include <memory>
#include <string>

#include "data/calls/agreement_edit.h"
#include "data/calls/agreement_not_ready.h"
#include "data/calls/call_agreement.h"

namespace app {

class KavriApi;

// The agreement of a recorded call on "/calls/{callId}/agreement". Each answer holds the
// record under "agreement"; an answer without a valid one fails as the HTTP client's bad
// response for the path "/calls/agreement". The HTTP client's failures pass unchanged,
// except the "not ready" answer of `get`, which becomes AgreementNotReady.
class StaffAgreementApi {
 public:
  explicit StaffAgreementApi(std::shared_ptr<KavriApi> api);

  // GET /calls/{callId}/agreement.
  fw::Task<CallAgreement> get(std::string callId, fw::Cancellable cancellable = {}) const;
  // POST /calls/{callId}/agreement/confirm with the edit: the record after confirmation.
  fw::Task<CallAgreement> confirm(std::string callId, AgreementEdit edit) const;
  // POST /calls/{callId}/agreement/skip, no body: the record after skipping.
  fw::Task<CallAgreement> skip(std::string callId) const;

 private:
  std::shared_ptr<KavriApi> api_;
};

// Over the API client of apiProvider, made anew when that changes.
extern const fw::Provider<std::shared_ptr<StaffAgreementApi>> staffAgreementApiProvider;

}  // namespace app
