/*
 * Rethrows a stored failure to learn its type and reads the error code from an HTTP answer.
 */
#include "data/vehicle_page/location_error_code.h"

#include <http/http_exception.h>
#include <json/json_members.h>

#include "data/wire/api_fetch.h"

namespace app {

std::string locationErrorCode(const std::exception_ptr& failure) {
  // std::rethrow_exception must not be given a null pointer.
  if (!failure) return {};
  try {
    std::rethrow_exception(failure);
  } catch (const fw::HttpException& e) {
    if (!e.response()) return {};
    const fw::Json body = wire::bodyOf(e.response()->body);
    return fw::json::optionalString(body, "error").value_or("");
  } catch (...) {
    return {};
  }
}

}  // namespace app
