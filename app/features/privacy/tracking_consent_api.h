#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>

#include <memory>
#include <optional>
#include <string>

#include "features/privacy/consent_submit_result.h"
#include "features/privacy/tracking_notice.h"

namespace fw {
class HttpClient;
}

namespace app {

// The server's location-sharing notice and the member's answers to it. A request whose
// cancellable is cancelled ends in flight with fw::CancelledError.
class TrackingConsentApi {
 public:
  explicit TrackingConsentApi(std::shared_ptr<fw::HttpClient> client);

  // The notice of `orgId`, or none when the server has none for this member (404, or an
  // answer without a version). Every other failure reaches the caller as ApiFailure: a
  // notice that could not be read is not the same as no notice.
  fw::Task<std::optional<TrackingNotice>> fetch(std::string orgId, fw::Cancellable cancellable = {}) const;
  // Sends the answer for the notice version shown. HTTP failures become `failed`, except
  // a 409 "notice_changed" (`noticeChanged`); other failures reach the caller.
  fw::Task<ConsentSubmitResult> submit(bool accepted, std::string noticeVersion, std::string orgId,
                                       fw::Cancellable cancellable = {}) const;

 private:
  std::shared_ptr<fw::HttpClient> client_;
};

}  // namespace app
