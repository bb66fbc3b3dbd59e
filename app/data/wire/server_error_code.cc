#include "data/wire/server_error_code.h"

#include <http/http_exception.h>
#include <json/json_members.h>

#include "base/api/api_failure.h"
#include "data/wire/api_fetch.h"

namespace app {

std::string serverErrorCode(const std::exception_ptr& failure) {
  if (!failure) return {};
  try {
    std::rethrow_exception(failure);
  } catch (const fw::HttpException& error) {
    if (!error.response()) return {};
    const fw::Json body = wire::bodyOf(error.response()->body);
    return body.is_object() ? fw::json::optionalString(body, "error").value_or("") : "";
  } catch (const ApiFailure& refusal) {
    return refusal.error().value_or("");
  } catch (...) {
  }
  return {};
}

}  // namespace app
