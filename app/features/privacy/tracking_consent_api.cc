/*
 * Reads the notice and posts the member's answer to it, turning the HTTP failures that carry a
 * meaning into results. fetch() ends with a notice, with none, or with an ApiFailure, while
 * submit() folds HTTP errors into its result so that the caller can branch on it.
 */
#include "features/privacy/tracking_consent_api.h"

#include <http/http_client.h>
#include <http/http_exception.h>
#include <log/debug_log.h>

#include <nlohmann/json.hpp>

#include "base/api/answer_json.h"
#include "base/api/api_failure.h"

namespace app {

namespace {

// The status alone does not decide: a 409 with another body counts as a failed save. contains()
// has to come before the lookup, because reading a missing key from a const nlohmann object is
// undefined.
bool isNoticeChanged(const fw::HttpException& e) {
  if (e.statusCode() != 409 || !e.response()) return false;
  const fw::Json body = answerJsonOrNull(*e.response());
  return body.is_object() && body.contains("error") && body["error"] == "notice_changed";
}

}  // namespace

TrackingConsentApi::TrackingConsentApi(std::shared_ptr<fw::HttpClient> client) : client_(std::move(client)) {}

fw::Task<std::optional<TrackingNotice>> TrackingConsentApi::fetch(std::string orgId,
                                                                  fw::Cancellable cancellable) const {
  fw::HttpResponse response;
  try {
    auto fetching = client_->fetch(
        fw::HttpRequest::get("/privacy/tracking-notice", {{"orgId", orgId}}).withCancellable(std::move(cancellable)));
    response = co_await std::move(fetching);
  } catch (const fw::HttpException& e) {
    if (e.statusCode() == 404) co_return std::nullopt;
    throw ApiFailure::fromHttpError(e);
  }
  // An answer that is not JSON holds no notice.
  co_return TrackingNotice::fromJson(answerJsonOrNull(response));
}

fw::Task<ConsentSubmitResult> TrackingConsentApi::submit(bool accepted, std::string noticeVersion, std::string orgId,
                                                         fw::Cancellable cancellable) const {
  fw::Json body = fw::Json::object();
  body["orgId"] = orgId;
  // Ties the answer to the text that was on screen, so an answer to an outdated notice can be
  // turned down with the 409 handled below.
  body["noticeVersion"] = noticeVersion;
  body["accepted"] = accepted;
  body["platform"] = "linux";
  try {
    auto sending = client_->fetch(fw::HttpRequest::post("/privacy/tracking-consent", fw::HttpBody::json(body))
                                      .withCancellable(std::move(cancellable)));
    co_await std::move(sending);
  } catch (const fw::HttpException& e) {
    // Tested before the log line, so a changed notice is not logged as an answer that failed to
    // save.
    if (isNoticeChanged(e)) co_return ConsentSubmitResult::noticeChanged;
    fw::debugLog("tracking consent: ", std::string("the answer was not saved: ") + e.what());
    co_return ConsentSubmitResult::failed;
  }
  co_return ConsentSubmitResult::saved;
}

}  // namespace app
