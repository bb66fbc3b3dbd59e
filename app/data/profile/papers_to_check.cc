/*
 * Loads the papers staff decide on, loads the file of one paper and posts the decision. The list
 * and the decisions live under "/staff-papers", the file under "/profile/papers". Both providers
 * hand the watched API client and their own cancel handle to a loader. The decisions get no Ref,
 * so a decided paper stays in a loaded list until papersToCheckProvider is read again.
 */
#include "data/profile/papers_to_check.h"

#include <http/http_request.h>
#include <json/json_lists.h>
#include <state/state.h>

#include <nlohmann/json.hpp>
#include <utility>

#include "base/api/api_provider.h"
#include "base/api/kavri_api.h"
#include "base/api/record_route.h"
#include "data/orgs/org_providers.h"
#include "data/profile/org_scoped_fetch.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

fw::Task<std::vector<StaffPaper>> loadPapersToCheck(std::shared_ptr<KavriApi> api, std::optional<std::string> orgId,
                                                    fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking = fetchOrgScoped(std::move(api), "/staff-papers", std::move(orgId), std::move(cancellable));
  const fw::Json answer = co_await std::move(asking);
  std::vector<StaffPaper> papers;
  for (const fw::Json& item : fw::json::listOfObjects(answer, "papers")) papers.push_back(StaffPaper::fromJson(item));
  co_return papers;
}

// Uses the HTTP client directly because the body is the file's bytes and not JSON. The cancel
// handle therefore has to be set on the request here, and `api` stays in the coroutine so that the
// client lives until the answer is in.
fw::Task<std::optional<std::string>> loadImage(std::shared_ptr<KavriApi> api, std::string id,
                                               fw::Cancellable cancellable) {
  fw::HttpRequest request = fw::HttpRequest::get(paperFilePath(id));
  request.cancellable = std::move(cancellable);
  fw::Task<fw::HttpResponse> fetching = api->client().fetch(std::move(request));
  fw::HttpResponse response = co_await std::move(fetching);
  if (response.body.empty()) co_return std::nullopt;
  co_return std::move(response.body);
}

}  // namespace

const fw::FutureProvider<std::vector<StaffPaper>> papersToCheckProvider(
    [](fw::Ref& ref) {
      return loadPapersToCheck(ref.watch(apiProvider), ref.watch(effectiveOrgIdProvider), ref.cancellable());
    },
    fw::Lifespan::autoDispose);

// Each paper id has its own entry, so showing one paper's image does not replace another's.
const fw::FutureProviderFamily<std::optional<std::string>, std::string> paperImageProvider([](fw::Ref& ref,
                                                                                              const std::string& id) {
  return loadImage(ref.watch(apiProvider), id, ref.cancellable());
});

// The id "p1" gives "/staff-papers/p1/approve". Encoding keeps a slash inside an id from adding a
// path segment.
std::string paperApprovePath(const std::string& id) { return requestPath("/staff-papers/", id, "/approve"); }
std::string paperRejectPath(const std::string& id) { return requestPath("/staff-papers/", id, "/reject"); }
std::string paperFilePath(const std::string& id) { return requestPath("/profile/papers/", id, "/file"); }

fw::Task<void> approvePaper(std::shared_ptr<KavriApi> api, std::string id) {
  return wire::fetchNothing(std::move(api),
                            fw::HttpRequest::post(paperApprovePath(id), fw::HttpBody::json(fw::Json::object())));
}

// The reason is sent as it is given, also when it is empty; a caller that wants one must check
// before the call.
fw::Task<void> rejectPaper(std::shared_ptr<KavriApi> api, std::string id, std::string reason) {
  fw::Json body = fw::Json::object();
  body["reason"] = std::move(reason);
  return wire::fetchNothing(std::move(api), fw::HttpRequest::post(paperRejectPath(id), fw::HttpBody::json(body)));
}

}  // namespace app
