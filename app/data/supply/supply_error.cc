/*
 * Sorts a caught failure of a supply call into a kind, with the figures or message that go with
 * it. mapSupplyError rethrows the stored exception to learn its type; an HTTP failure with an
 * answer goes to ofAnswer, which tries the error code of the body before the status. Without an
 * answer, connectivity alone decides between offline and other.
 */
#include "data/supply/supply_error.h"

#include <http/http_exception.h>
#include <json/json_members.h>
#include <json/json_numbers.h>

#include <nlohmann/json.hpp>

#include "base/api/api_failure.h"
#include "data/wire/api_fetch.h"

namespace app::supply {

namespace {

SupplyError ofAnswer(const fw::HttpResponse& response) {
  const fw::Json body = fw::json::objectOrEmpty(wire::bodyOf(response.body));
  const std::string code = fw::json::firstText(body, {"error", "code"});
  SupplyError error;
  error.message = fw::json::optionalTrimmedText(body, "message");
  // The code branches return before the status switch, so "over_limit" sent with a 403 gives
  // overLimit, not forbidden.
  if (code == "over_limit") {
    error.kind = SupplyErrorKind::overLimit;
    error.limit = fw::json::optionalFiniteReal(body, "limit");
    return error;
  }
  if (code == "self_approval") {
    error.kind = SupplyErrorKind::selfApproval;
    return error;
  }
  if (code == "insufficient_stock") {
    error.kind = SupplyErrorKind::insufficientStock;
    error.available = fw::json::optionalFiniteReal(body, "available");
    return error;
  }
  switch (response.status) {
    case 400:
    case 422:
      error.kind = SupplyErrorKind::invalid;
      // Without a message the bare code becomes the text, so the user sees more than a general
      // wording.
      if (!error.message && !code.empty()) error.message = code;
      break;
    case 403:
      error.kind = SupplyErrorKind::forbidden;
      break;
    case 404:
      error.kind = SupplyErrorKind::notFound;
      break;
    case 409:
      error.kind = SupplyErrorKind::conflict;
      break;
    default:
      error.kind = SupplyErrorKind::other;
  }
  return error;
}

}  // namespace

SupplyError mapSupplyError(const std::exception_ptr& error) {
  // Rethrowing a null pointer is undefined behaviour, so it ends here as other.
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const fw::HttpException& failure) {
    if (const fw::HttpResponse* response = failure.response()) return ofAnswer(*response);
    SupplyError mapped;
    mapped.kind = isConnectivityError(failure) ? SupplyErrorKind::offline : SupplyErrorKind::other;
    return mapped;
  } catch (...) {
    return {};
  }
}

}  // namespace app::supply
