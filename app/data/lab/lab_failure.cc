/*
 * Brings failures of different origin into one LabFailure, which callers can show or test for an
 * exceeded time limit. LabFailure::from does the general conversion, and labMessageOf builds on
 * it; timeLimitFailureOf inspects the original type instead, since from would reduce a
 * DeliveryFailure to an empty value.
 */
#include "data/lab/lab_failure.h"

#include <http/http_exception.h>
#include <json/json_members.h>
#include <json/json_numbers.h>

#include <nlohmann/json.hpp>

#include "base/api/failure_kind.h"
#include "data/concrete/domain/delivery_failure.h"
#include "data/lab/qc_text.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

LabFailure fromHttp(const fw::HttpException& failure) {
  LabFailure result;
  const fw::HttpResponse* response = failure.response();
  fw::Json body = response ? wire::bodyOf(response->body) : fw::Json();
  // A missing response, or a body that is a list or plain text, becomes an empty object, so the
  // reads below find nothing and the status still gets through.
  if (!body.is_object()) body = fw::Json::object();
  result.message = fw::json::optionalNonEmptyString(body, "message");
  // With only {"error": "time_limit_exceeded"}, message and error both hold that code.
  if (!result.message) result.message = fw::json::optionalNonEmptyString(body, "error");
  result.status = failure.statusCode();
  result.error = fw::json::optionalNonEmptyString(body, "error");
  result.limitMinutes = fw::json::optionalTruncatedNumber(body, "limitMinutes");
  result.elapsedMinutes = fw::json::optionalTruncatedNumber(body, "elapsedMinutes");
  return result;
}

}  // namespace

LabFailure LabFailure::from(const std::exception_ptr& error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const LabFailure& failure) {
    // An already converted failure passes through with its fields intact, so converting twice is
    // harmless.
    return failure;
  } catch (const fw::HttpException& failure) {
    return fromHttp(failure);
  } catch (...) {
    return {};  // not a request's failure: nothing of the server is known
  }
}

std::string LabFailure::text() const {
  return "LabFailure(" + (status ? std::to_string(*status) : std::string("null")) + " " + error.value_or("null") +
         ": " + message.value_or("null") + ")";
}

const char* LabFailure::what() const noexcept {
  try {
    // The text is kept in the object because the returned pointer has to outlive this call; the
    // next call replaces it.
    what_ = text();
    return what_.c_str();
  } catch (...) {
    // Building the text can run out of memory, and an exception leaving a noexcept function would
    // end the program.
    return "LabFailure";
  }
}

std::optional<LabFailure> timeLimitFailureOf(const std::exception_ptr& error) {
  if (const std::optional<LabFailure> lab = failureAs<LabFailure>(error)) {
    if (lab->isTimeLimitExceeded()) return lab;
    // A LabFailure of another kind settles the question; it is not tried as a DeliveryFailure.
    return std::nullopt;
  }
  const std::optional<DeliveryFailure> delivery = failureAs<DeliveryFailure>(error);
  if (!delivery || delivery->error != "time_limit_exceeded") return std::nullopt;
  LabFailure result;
  result.message = delivery->message;
  result.status = 409;
  result.error = "time_limit_exceeded";
  result.limitMinutes = delivery->limitMinutes;
  result.elapsedMinutes = delivery->elapsedMinutes;
  return result;
}

std::optional<std::string> labMessageOf(const std::exception_ptr& error) {
  return qcReadable(LabFailure::from(error).message);
}

}  // namespace app
