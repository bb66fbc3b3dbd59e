#pragma once

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "data/quality/quality_drafts.h"

// The outcome rules that every quality form follows when it submits a create.
namespace app {

// A create whose answer held no record (a proxy's or a captive portal's page with a 2xx
// status, say): the record may or may not exist, so the submit counts as failed without a
// definite refusal, and the form keeps its values and its identity for the retry.
class UnrecordedCreate : public std::runtime_error {
 public:
  UnrecordedCreate() : std::runtime_error("the create's answer held no record") {}
};

// The HTTP status of a failure that was an answer, none otherwise.
std::optional<int> answerStatus(const std::exception_ptr& failure);

// Whether the server refused the create for good: a status from 400 to 499 other than
// 401, 408 and 429. Everything else (no connection, a time-out, 401, 408, 429, any 5xx,
// any failure that is no HTTP answer) may have been stored, so its retry repeats the same
// identity.
bool refusedForGood(const std::exception_ptr& failure);

// The identity for the next submit after a failure: a fresh one after a refusal for good,
// the same otherwise.
SubmitIdentity identityAfter(const SubmitIdentity& identity, const std::exception_ptr& failure);

// The key of the message of a failed submit: "qmErrOffline" for a lost connection or a
// time-out, "qmErrInvalid" for 400 and 422, "qmForbidden" for 403, else "qmErrSubmit".
std::string qmSubmitErrorKey(const std::exception_ptr& failure);
// That message in `language`.
std::string qmSubmitError(const std::exception_ptr& failure, std::string_view language);

}  // namespace app
