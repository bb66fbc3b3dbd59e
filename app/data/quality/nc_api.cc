/*
 * Reads and creates non-conformities and complaints, for staff and for customers. Each method
 * builds its request, awaits the JSON through `fetched` and gives it to the parser of the type it
 * returns. The creating methods put the identity's record id in the body and its key in a header,
 * so one SubmitIdentity belongs to one draft. Lists and single records can be cancelled by the
 * caller; creations offer no cancel handle.
 */
#include "data/quality/nc_api.h"

#include <http/http_request.h>

#include "base/api/api_failure.h"
#include "base/api/kavri_api.h"
#include "base/api/record_route.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

// A retry must pass the same identity, because the repeated key is what lets a server that honours
// this header recognise the request. A new key would make the retry look like another record.
fw::HttpRequest created(std::string path, const fw::Json& body, const SubmitIdentity& identity) {
  fw::HttpRequest request = fw::HttpRequest::post(std::move(path), fw::HttpBody::json(body));
  request.headers.set("Idempotency-Key", identity.key);
  return request;
}

// The parameters are values because a coroutine can outlive the caller's temporaries, and
// references to them would then dangle.
fw::Task<fw::Json> fetched(std::shared_ptr<KavriApi> api, fw::HttpRequest request, fw::Cancellable cancellable) {
  fw::Task<fw::Json> fetching = wire::fetchJson(std::move(api), std::move(request), std::move(cancellable));
  co_return co_await std::move(fetching);
}

}  // namespace

// The methods read api_ through `this` once their body runs, so the NcApi must still exist when a
// task starts.
NcApi::NcApi(std::shared_ptr<KavriApi> api) : api_(std::move(api)) {}

// Sends one request with a fixed limit and asks for no further page.
fw::Task<std::vector<NonConformity>> NcApi::nonConformities(std::string orgId, fw::Cancellable cancellable) const {
  fw::Task<fw::Json> fetching =
      fetched(api_, fw::HttpRequest::get("/quality/non-conformities", {{"orgId", std::move(orgId)}, {"limit", "100"}}),
              std::move(cancellable));
  const fw::Json reply = co_await std::move(fetching);
  co_return NonConformity::parseList(reply);
}

fw::Task<NcDetail> NcApi::nonConformity(std::string id, fw::Cancellable cancellable) const {
  const std::string path = requestPath("/quality/non-conformities/", id);
  fw::Task<fw::Json> fetching = fetched(api_, fw::HttpRequest::get(path), std::move(cancellable));
  const fw::Json reply = co_await std::move(fetching);
  std::optional<NcDetail> detail = NcDetail::parse(reply);
  // The caller needs a record to show, so a reply without one is an error here, whereas the
  // creating methods pass such a reply on as none.
  if (!detail) throw StateError("empty non-conformity");
  co_return std::move(*detail);
}

// None means that the reply gave no record, not that the request failed; a failed request throws
// instead.
fw::Task<std::optional<NonConformity>> NcApi::reportNonConformity(std::string orgId, NcDraft draft,
                                                                  SubmitIdentity identity) const {
  fw::Task<fw::Json> fetching =
      fetched(api_, created("/quality/non-conformities", draft.toJson(identity.recordId, orgId), identity), {});
  const fw::Json reply = co_await std::move(fetching);
  co_return NonConformity::parse(reply);
}

fw::Task<std::optional<QualityComplaint>> NcApi::recordComplaint(std::string orgId, StaffComplaintDraft draft,
                                                                 SubmitIdentity identity) const {
  fw::Task<fw::Json> fetching =
      fetched(api_, created("/quality/complaints", draft.toJson(identity.recordId, orgId), identity), {});
  const fw::Json reply = co_await std::move(fetching);
  co_return QualityComplaint::parse(reply);
}

// Unlike the staff list, this one sends neither an organisation id nor a limit.
fw::Task<std::vector<QualityComplaint>> NcApi::clientComplaints(fw::Cancellable cancellable) const {
  fw::Task<fw::Json> fetching = fetched(api_, fw::HttpRequest::get("/client/complaints"), std::move(cancellable));
  const fw::Json reply = co_await std::move(fetching);
  co_return QualityComplaint::parseList(reply);
}

fw::Task<QualityComplaint> NcApi::clientComplaint(std::string id, fw::Cancellable cancellable) const {
  const std::string path = requestPath("/client/complaints/", id);
  fw::Task<fw::Json> fetching = fetched(api_, fw::HttpRequest::get(path), std::move(cancellable));
  const fw::Json reply = co_await std::move(fetching);
  std::optional<QualityComplaint> complaint = QualityComplaint::parse(reply);
  // Same rule as in nonConformity: the result is a plain value, so a reply without a complaint has
  // to throw.
  if (!complaint) throw StateError("empty complaint");
  co_return std::move(*complaint);
}

// The draft gets only the record id, as a customer's complaint names no organisation in this call.
fw::Task<std::optional<QualityComplaint>> NcApi::fileClientComplaint(ClientComplaintDraft draft,
                                                                     SubmitIdentity identity) const {
  fw::Task<fw::Json> fetching =
      fetched(api_, created("/client/complaints", draft.toJson(identity.recordId), identity), {});
  const fw::Json reply = co_await std::move(fetching);
  co_return QualityComplaint::parse(reply);
}

}  // namespace app
