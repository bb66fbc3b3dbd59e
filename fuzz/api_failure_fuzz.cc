// The API failure reader over any refusal: the first line is the status code, the rest
// the answer's body. The reader never throws, keeps the status, takes an error code only
// from a text, and the messages the screens show are never empty.
#include <nlohmann/json.hpp>

#include <http/http_exception.h>

#include <charconv>
#include <exception>

#include "base/api/api_failure.h"
#include "data/auth/session_failure.h"
#include "data/fleet/fleet_writes.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [statusLine, body] = fuzzing::firstLine(fuzzing::textOf(data, size));
  int status = 0;
  std::from_chars(statusLine.data(), statusLine.data() + statusLine.size(), status);
  fw::HttpResponse response;
  response.status = status;
  response.body = std::string(body);
  const fw::HttpException refusal(fw::HttpErrorKind::badResponse, "refused", fw::HttpRequest::get("/fuzz"), response);

  const app::ApiFailure failure = app::ApiFailure::fromHttpError(refusal);
  fuzzing::require(failure.statusCode() == std::optional<int>(status), "the failure keeps the answer's status");
  fuzzing::require(!failure.message() || !failure.message()->empty(), "a message is never empty");
  fuzzing::require(!failure.text().empty(), "the failure always has a text");
  fuzzing::require(!app::apiErrorMessage(std::make_exception_ptr(failure), "fallback").empty(),
                   "the shown message is never empty");
  fuzzing::require(!app::apiErrorMessage(refusal, "fallback").empty(), "the shown message is never empty");
  (void)app::isConnectivityError(refusal);
  (void)app::sessionFailure(refusal, "loginFailed");
  const fw::Json parsed = fw::Json::parse(body, nullptr, false);
  if (!parsed.is_discarded()) {
    const auto seconds = app::lockoutRetryAfterSec(parsed);
    fuzzing::require(!seconds || *seconds >= 0, "a lockout never lasts a negative time");
  }
  return 0;
}
