/*
 * Makes three requests about one construction site: a preview of the groups under the same name, a
 * copy of its pin to chosen names, and whether its name is locked. Each public function reads the
 * API from the ref at once and hands it to a coroutine, which goes through sitePinRequest and
 * parses the answer. A failed request surfaces where the returned task is awaited.
 */
#include "data/site_pins/site_pins.h"

#include <http/http_request.h>
#include <state/ref.h>

#include <nlohmann/json.hpp>

#include "base/api/api_provider.h"
#include "base/api/record_route.h"
#include "data/wire/api_fetch.h"
#include "json/json_lists.h"
#include "json/json_members.h"
#include "json/json_numbers.h"

namespace app {

namespace {

// The request is made inside the task, so that a refused id fails the task itself.
fw::Task<fw::Json> sitePinRequest(std::shared_ptr<KavriApi> api, std::string method, std::string siteId,
                                  std::string tail, fw::Json body, fw::Cancellable cancellable) {
  const std::string path = requestPath("/construction-sites/", siteId, tail);
  // A null body means a request without one; the two GET callers pass nullptr for this.
  fw::HttpRequest request = body.is_null() ? fw::HttpRequest::make(std::move(method), path)
                                           : fw::HttpRequest::make(std::move(method), path, fw::HttpBody::json(body));
  fw::Task<fw::Json> asking = wire::fetchJson(std::move(api), std::move(request), std::move(cancellable));
  co_return co_await std::move(asking);
}

fw::Task<SameNamePreview> sameName(std::shared_ptr<KavriApi> api, std::string siteId, fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking =
      sitePinRequest(std::move(api), "GET", std::move(siteId), "/same-name", nullptr, std::move(cancellable));
  const fw::Json answer = co_await std::move(asking);
  co_return SameNamePreview::fromJson(answer);
}

fw::Task<std::int64_t> copyPin(std::shared_ptr<KavriApi> api, std::string siteId, std::vector<std::string> names,
                               fw::Cancellable cancellable) {
  // The names are sent even when the list is empty; there is no early return.
  fw::Json body = fw::Json::object();
  body["names"] = names;
  fw::Task<fw::Json> asking =
      sitePinRequest(std::move(api), "POST", std::move(siteId), "/copy-pin", std::move(body), std::move(cancellable));
  const fw::Json answer = co_await std::move(asking);
  // An answer without a usable count reads as 0, so the caller cannot tell it from a copy that
  // updated nothing.
  co_return fw::json::optionalTruncatedNumber(answer, "updated").value_or(0);
}

fw::Task<bool> nameLocked(std::shared_ptr<KavriApi> api, std::string siteId, fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking =
      sitePinRequest(std::move(api), "GET", std::move(siteId), "/edit-lock", nullptr, std::move(cancellable));
  const fw::Json answer = co_await std::move(asking);
  co_return fw::json::flag(answer, "nameLocked");
}

}  // namespace

SameNamePreview SameNamePreview::fromJson(const fw::Json& answer) {
  SameNamePreview preview;
  preview.name = fw::json::optionalString(answer, "name").value_or("");
  preview.tooGeneral = fw::json::flag(answer, "tooGeneral");
  // The coordinates stay optional, so a missing one is not mistaken for 0, which is a valid
  // position.
  preview.latitude = fw::json::optionalNumber(answer, "latitude");
  preview.longitude = fw::json::optionalNumber(answer, "longitude");
  for (const fw::Json& group : fw::json::listOfObjects(answer, "groups")) {
    const auto name = fw::json::optionalString(group, "name");
    const auto count = fw::json::optionalNumber(group, "count");
    // A group needs a non-empty name and a count above zero: 3 is kept, 0 and -1 are dropped.
    // Written as a negated comparison, the test also drops a count that is not a number.
    if (!name || name->empty() || !count || !(*count > 0)) continue;
    preview.groups.push_back({*name, fw::json::optionalTruncatedNumber(group, "count").value_or(0)});
  }
  return preview;
}

// The ref is used only here, before the coroutine is created, so the coroutine holds the API and
// not a reference to the ref. The strings are passed by value for the same reason: they must
// outlive the caller's scope while the request runs.
fw::Task<SameNamePreview> fetchSameName(fw::Ref& ref, std::string siteId, fw::Cancellable cancellable) {
  return sameName(ref.read(apiProvider), std::move(siteId), std::move(cancellable));
}

fw::Task<std::int64_t> copySitePin(fw::Ref& ref, std::string siteId, std::vector<std::string> names,
                                   fw::Cancellable cancellable) {
  return copyPin(ref.read(apiProvider), std::move(siteId), std::move(names), std::move(cancellable));
}

fw::Task<bool> fetchSiteNameLocked(fw::Ref& ref, std::string siteId, fw::Cancellable cancellable) {
  return nameLocked(ref.read(apiProvider), std::move(siteId), std::move(cancellable));
}

}  // namespace app
