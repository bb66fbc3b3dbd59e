/*
 * Sends requests through the API client and reads the text of an answer as JSON that is never
 * refused.
 */
#include "data/wire/api_fetch.h"

#include <http/http_client.h>
#include <http/http_exception.h>

#include <nlohmann/json.hpp>

#include "base/api/failure_kind.h"
#include "base/api/kavri_api.h"

namespace app::wire {

bool isNotFound(const std::exception_ptr& failure) {
  const ClassifiedFailure read = classifyFailure(failure);
  // A "not found" kind that comes from another source than the HTTP client does not count.
  return read.source == FailureSource::httpClient && read.is(FailureKind::notFound);
}

fw::Json bodyOf(const std::string& text) {
  // Blank text is no valid JSON, so without this line it would come back as a string, not null.
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return fw::Json();
  // With exceptions off, a body such as Bad gateway parses to a discarded value and is then given
  // as a string.
  fw::Json parsed = fw::Json::parse(text, nullptr, false);
  return parsed.is_discarded() ? fw::Json(text) : parsed;
}

fw::Task<fw::Json> fetchJson(std::shared_ptr<KavriApi> api, fw::HttpRequest request, fw::Cancellable cancellable) {
  if (cancellable) request.cancellable = std::move(cancellable);
  fw::HttpResponse response = co_await api->client().fetch(std::move(request));
  co_return bodyOf(response.body);
}

fw::Task<void> fetchNothing(std::shared_ptr<KavriApi> api, fw::HttpRequest request, fw::Cancellable cancellable) {
  if (cancellable) request.cancellable = std::move(cancellable);
  co_await api->client().fetch(std::move(request));
}

}  // namespace app::wire
