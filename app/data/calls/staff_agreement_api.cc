/*
 * Reads, confirms and skips a call's agreement over the API client. All three requests go through
 * one helper that fetches the JSON and insists on a valid record. Only the read adds a step, which
 * turns one particular 404 into its own exception so that callers can tell waiting from failure.
 */
#include "data/calls/staff_agreement_api.h"

#include <http/http_exception.h>
#include <http/http_request.h>
#include <json/json_members.h>

#include <nlohmann/json.hpp>

#include "base/api/api_provider.h"
#include "base/api/kavri_api.h"
#include "base/api/record_route.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

std::string agreementPath(const std::string& callId) { return requestPath("/calls/", callId, "/agreement"); }

// The parameters are taken by value because the coroutine may outlive its caller's arguments; its
// frame owns them across the await.
fw::Task<CallAgreement> one(std::shared_ptr<KavriApi> api, fw::HttpRequest request, fw::Cancellable cancellable) {
  fw::Task<fw::Json> fetching = wire::fetchJson(std::move(api), std::move(request), std::move(cancellable));
  const fw::Json answer = co_await std::move(fetching);
  std::optional<CallAgreement> agreement = CallAgreement::fromJson(fw::json::memberOrNull(answer, "agreement"));
  // A successful response can still end here: an answer without "agreement", or with one that
  // CallAgreement rejects, throws instead of returning an empty record.
  if (!agreement)
    throw fw::HttpException(fw::HttpErrorKind::badResponse, "the answer holds no agreement",
                            fw::HttpRequest::get("/calls/agreement"));
  co_return std::move(*agreement);
}

// The "not ready" answer of a read, or none for any other failure.
std::optional<AgreementNotReady> notReady(const fw::HttpException& failure) {
  // A failure may carry no response at all, so the pointer is tested before the status is read.
  const fw::HttpResponse* response = failure.response();
  if (!response || response->status != 404) return std::nullopt;
  const fw::Json body = wire::bodyOf(response->body);
  // Both the 404 status and this error word are required; a 404 with another body stays an
  // ordinary HTTP failure.
  if (!body.is_object() || fw::json::optionalString(body, "error") != "agreement_not_ready") return std::nullopt;
  return AgreementNotReady(fw::json::optionalNonEmptyString(body, "evidenceStatus"));
}

fw::Task<CallAgreement> reading(std::shared_ptr<KavriApi> api, std::string path, fw::Cancellable cancellable) {
  // Carries the translated failure out of the handler, so that it is thrown once the HttpException
  // is no longer being handled.
  std::optional<AgreementNotReady> waiting;
  try {
    fw::Task<CallAgreement> getting = one(std::move(api), fw::HttpRequest::get(path), std::move(cancellable));
    co_return co_await std::move(getting);
  } catch (const fw::HttpException& failure) {
    waiting = notReady(failure);
    // Rethrows the original exception, with its response intact.
    if (!waiting) throw;
  }
  throw std::move(*waiting);
}

}  // namespace

StaffAgreementApi::StaffAgreementApi(std::shared_ptr<KavriApi> api) : api_(std::move(api)) {}

fw::Task<CallAgreement> StaffAgreementApi::get(std::string callId, fw::Cancellable cancellable) const {
  return reading(api_, agreementPath(callId), std::move(cancellable));
}

fw::Task<CallAgreement> StaffAgreementApi::confirm(std::string callId, AgreementEdit edit) const {
  fw::HttpRequest request =
      fw::HttpRequest::post(agreementPath(callId) + "/confirm", fw::HttpBody::json(edit.toJson()));
  // The empty cancellable gives callers no way to cancel a confirmation once sent; the same holds
  // for skip.
  return one(api_, std::move(request), {});
}

fw::Task<CallAgreement> StaffAgreementApi::skip(std::string callId) const {
  return one(api_, fw::HttpRequest::post(agreementPath(callId) + "/skip"), {});
}

const fw::Provider<std::shared_ptr<StaffAgreementApi>> staffAgreementApiProvider([](fw::Ref& ref) {
  return std::make_shared<StaffAgreementApi>(ref.watch(apiProvider));
});

}  // namespace app
