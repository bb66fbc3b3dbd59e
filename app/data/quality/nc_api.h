#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/quality/non_conformity.h"
#include "data/quality/quality_complaint.h"
#include "data/quality/quality_drafts.h"

namespace app {

class KavriApi;

// The quality module's REST client: non-conformities and staff complaints under
// "/quality", the customer's complaints under "/client/complaints". It reads and creates,
// nothing else. Each create sends the identity's record id as "id" in its body and its
// key as "Idempotency-Key". Nothing is caught: failures are the HTTP client's exceptions
// as they come; an id that cannot be one path segment fails with std::invalid_argument.
class NcApi {
 public:
  explicit NcApi(std::shared_ptr<KavriApi> api);

  // GET /quality/non-conformities?orgId=..&limit=100.
  fw::Task<std::vector<NonConformity>> nonConformities(std::string orgId, fw::Cancellable cancellable = {}) const;
  // GET /quality/non-conformities/{id}; a reply without its record fails with the state
  // error "empty non-conformity".
  fw::Task<NcDetail> nonConformity(std::string id, fw::Cancellable cancellable = {}) const;
  // POST /quality/non-conformities: the created record, or none when the reply holds none.
  fw::Task<std::optional<NonConformity>> reportNonConformity(std::string orgId, NcDraft draft,
                                                             SubmitIdentity identity) const;
  // POST /quality/complaints.
  fw::Task<std::optional<QualityComplaint>> recordComplaint(std::string orgId, StaffComplaintDraft draft,
                                                            SubmitIdentity identity) const;
  // GET /client/complaints.
  fw::Task<std::vector<QualityComplaint>> clientComplaints(fw::Cancellable cancellable = {}) const;
  // GET /client/complaints/{id}; a reply without one fails with "empty complaint".
  fw::Task<QualityComplaint> clientComplaint(std::string id, fw::Cancellable cancellable = {}) const;
  // POST /client/complaints.
  fw::Task<std::optional<QualityComplaint>> fileClientComplaint(ClientComplaintDraft draft,
                                                                SubmitIdentity identity) const;

 private:
  std::shared_ptr<KavriApi> api_;
};

}  // namespace app
