/*
 * Builds the GET for answers that depend on an organisation and returns the task of
 * wire::fetchJson directly, so an empty organisation id sends the same request as none.
 */
#include "data/profile/org_scoped_fetch.h"

#include <http/http_request.h>

#include <utility>

#include "data/wire/api_fetch.h"

namespace app {

fw::Task<fw::Json> fetchOrgScoped(std::shared_ptr<KavriApi> api, std::string path, std::optional<std::string> orgId,
                                  fw::Cancellable cancellable) {
  fw::QueryParameters query;
  if (orgId && !orgId->empty()) query.emplace_back("orgId", *orgId);
  return wire::fetchJson(std::move(api), fw::HttpRequest::get(std::move(path), std::move(query)), std::move(cancellable));
}

}  // namespace app
