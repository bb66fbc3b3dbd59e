/*
 * Sends the site requests to the API and turns the answers into site, mission and visit values.
 * Each public method hands the shared API client to a helper in the unnamed namespace, so a
 * running task holds the client itself and does not need the repository. The typed methods run
 * inside asSiteFailure and fail with a SiteFailure; the raw ones give JSON rows and let the HTTP
 * client's exceptions through. Both kinds share the request helpers, so a change to a path, a
 * limit or the paging there affects both.
 */
#include "data/sites/dio_site_repository.h"

#include <http/http_exception.h>
#include <http/http_request.h>
#include <http/url_encoding.h>

#include <nlohmann/json.hpp>

#include "base/api/record_route.h"
#include "data/sites/site_dto_mapper.h"
#include "data/sites/site_failure.h"
#include "data/wire/api_fetch.h"
#include "data/wire/if_match.h"
#include "json/json_lists.h"
#include "json/json_numbers.h"

namespace app {

namespace {

// Awaits `call`, a failure of the HTTP client turned into a SiteFailure.
template <class T>
fw::Task<T> asSiteFailure(fw::Task<T> call) {
  // The await has to be inside the try, because a failure of the request surfaces when the task is
  // awaited. Exceptions of other types pass through unchanged.
  try {
    co_return co_await std::move(call);
  } catch (const fw::HttpException& error) {
    throw SiteFailure::fromHttpError(error);
  }
}

fw::Task<fw::Json> fetched(std::shared_ptr<KavriApi> api, fw::HttpRequest request, fw::Cancellable cancellable) {
  return wire::fetchJson(std::move(api), std::move(request), std::move(cancellable));
}

fw::QueryParameters orgQuery(const std::string& orgId, std::int64_t limit) {
  return {{"orgId", orgId}, {"limit", std::to_string(limit)}};
}

template <class T>
std::vector<T> objectsUnder(const fw::Json& answer, std::string_view key) {
  std::vector<T> rows;
  for (const fw::Json& row : fw::json::listOfObjects(answer, key)) rows.push_back(T::fromJson(row));
  return rows;
}

// Not a coroutine: the query is built from orgId before the function returns, so the reference
// need not outlive the call. The typed and the raw list both come through here and so ask with the
// same limit.
fw::Task<fw::Json> companySitesAnswer(std::shared_ptr<KavriApi> api, const std::string& orgId,
                                      fw::Cancellable cancellable) {
  return fetched(std::move(api),
                 fw::HttpRequest::get("/company-sites", orgQuery(orgId, DioSiteRepository::kCompanySitesLimit)),
                 std::move(cancellable));
}

fw::Task<std::vector<fw::Json>> companySitesRaw(std::shared_ptr<KavriApi> api, std::string orgId,
                                                fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking = companySitesAnswer(std::move(api), orgId, std::move(cancellable));
  const fw::Json answer = co_await std::move(asking);
  co_return fw::json::listOfObjects(answer, "sites");
}

fw::Task<DioSiteRepository::RawPage> pageRaw(std::shared_ptr<KavriApi> api, std::string orgId, int limit,
                                             std::int64_t offset, fw::Cancellable cancellable) {
  fw::QueryParameters query = orgQuery(orgId, limit);
  query.emplace_back("offset", std::to_string(offset));
  fw::Task<fw::Json> asking =
      fetched(std::move(api), fw::HttpRequest::get("/construction-sites", std::move(query)), std::move(cancellable));
  const fw::Json answer = co_await std::move(asking);
  DioSiteRepository::RawPage page;
  page.rows = fw::json::listOfObjects(answer, "sites");
  const auto total = fw::json::optionalTruncatedNumber(answer, "total");
  // Without a usable "total" the end of this page stands in for it: 20 rows at offset 50 give 70.
  // That number says nothing about later rows, which is why totalGiven goes with it.
  page.total = total ? *total : offset + static_cast<std::int64_t>(page.rows.size());
  page.totalGiven = total.has_value();
  co_return page;
}

// Reads page after page, each starting at the number of rows gathered so far, and joins them in
// order. With a total of 250 and pages of 100, 100 and 50 rows, the offsets are 0, 100 and 200. A
// failure on one page fails the whole task, and the rows gathered are lost. Reaching
// kWholeListMaxPages ends the loop without a failure, and the list then holds what was read up to
// there.
fw::Task<std::vector<fw::Json>> wholeListRaw(std::shared_ptr<KavriApi> api, std::string orgId,
                                             fw::Cancellable cancellable) {
  std::vector<fw::Json> rows;
  for (int request = 0; request < DioSiteRepository::kWholeListMaxPages; ++request) {
    // api, orgId and cancellable are copied on each pass because the next pass needs them again;
    // moving them here would leave the second request with moved-from values.
    fw::Task<DioSiteRepository::RawPage> reading = pageRaw(api, orgId, DioSiteRepository::kWholeListPageLimit,
                                                           static_cast<std::int64_t>(rows.size()), cancellable);
    DioSiteRepository::RawPage page = co_await std::move(reading);
    const bool empty = page.rows.empty();
    for (auto& row : page.rows) rows.push_back(std::move(row));
    if (empty || (page.totalGiven && static_cast<std::int64_t>(rows.size()) >= page.total)) break;
  }
  co_return rows;
}

// Used by create and update alike: siteFromResponse picks the site out of the answer before T
// reads it.
template <class T>
fw::Task<T> siteAnswer(std::shared_ptr<KavriApi> api, fw::HttpRequest request, fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking = fetched(std::move(api), std::move(request), std::move(cancellable));
  const fw::Json answer = co_await std::move(asking);
  co_return T::fromJson(SiteDtoMapper::siteFromResponse(answer));
}

fw::Task<std::vector<CompanySite>> companySites(std::shared_ptr<KavriApi> api, std::string orgId,
                                                fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking = companySitesAnswer(std::move(api), orgId, std::move(cancellable));
  const fw::Json answer = co_await std::move(asking);
  co_return SiteDtoMapper::companySites(answer);
}

fw::Task<std::vector<ConstructionSite>> constructionSites(std::shared_ptr<KavriApi> api, std::string orgId,
                                                          fw::Cancellable cancellable) {
  fw::Task<std::vector<fw::Json>> reading = wholeListRaw(std::move(api), std::move(orgId), std::move(cancellable));
  const std::vector<fw::Json> rows = co_await std::move(reading);
  std::vector<ConstructionSite> sites;
  sites.reserve(rows.size());
  for (const fw::Json& row : rows) sites.push_back(ConstructionSite::fromJson(row));
  co_return sites;
}

// Asks for kPageSize rows and drops the total: the result carries the sites alone.
fw::Task<ConstructionSitePage> sitesPage(std::shared_ptr<KavriApi> api, std::string orgId, std::int64_t offset,
                                         fw::Cancellable cancellable) {
  fw::Task<DioSiteRepository::RawPage> reading =
      pageRaw(std::move(api), std::move(orgId), DioSiteRepository::kPageSize, offset, std::move(cancellable));
  const DioSiteRepository::RawPage page = co_await std::move(reading);
  ConstructionSitePage result;
  for (const fw::Json& row : page.rows) result.sites.push_back(ConstructionSite::fromJson(row));
  co_return result;
}

// key is a string of its own, since it is read only after the answer has come; a view could refer
// to text that is gone by then.
template <class T>
fw::Task<std::vector<T>> listUnder(std::shared_ptr<KavriApi> api, fw::HttpRequest request, std::string key,
                                   fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking = fetched(std::move(api), std::move(request), std::move(cancellable));
  const fw::Json answer = co_await std::move(asking);
  co_return objectsUnder<T>(answer, key);
}

// The request is made inside the task, so that a refused id fails the task itself.
fw::Task<std::vector<Mission>> missionsOf(std::shared_ptr<KavriApi> api, std::string siteId,
                                          fw::Cancellable cancellable) {
  fw::HttpRequest request = fw::HttpRequest::get(requestPath("/construction-sites/", siteId, "/missions"),
                                                 {{"limit", std::to_string(DioSiteRepository::kMissionsLimit)}});
  fw::Task<std::vector<Mission>> reading =
      listUnder<Mission>(std::move(api), std::move(request), "missions", std::move(cancellable));
  co_return co_await std::move(reading);
}

// As in missionsOf, the path is built in the coroutine body, so an id that requestPath refuses
// fails the task and not the call.
fw::Task<std::vector<SiteVehicleVisit>> vehiclesOf(std::shared_ptr<KavriApi> api, std::string siteId,
                                                   fw::Cancellable cancellable) {
  fw::HttpRequest request = fw::HttpRequest::get(requestPath("/construction-sites/", siteId, "/vehicles"));
  fw::Task<std::vector<SiteVehicleVisit>> reading =
      listUnder<SiteVehicleVisit>(std::move(api), std::move(request), "vehicles", std::move(cancellable));
  co_return co_await std::move(reading);
}

// collection comes without a trailing slash, as the slash is added with the id: "/company-sites"
// and the id "a1" give "/company-sites/a1".
template <class T>
fw::Task<T> patched(std::shared_ptr<KavriApi> api, std::string collection, std::string id,
                    std::optional<std::int64_t> version, fw::Json patch, fw::Cancellable cancellable) {
  fw::HttpRequest request =
      fw::HttpRequest::patch(collection + requestPath("/", id), fw::HttpBody::json(std::move(patch)));
  // This has to happen before the request is moved into siteAnswer. If-Match lets the server
  // refuse a patch that was made from an outdated version of the site.
  wire::putIfMatch(request, version);
  fw::Task<T> reading = siteAnswer<T>(std::move(api), std::move(request), std::move(cancellable));
  co_return co_await std::move(reading);
}

}  // namespace

DioSiteRepository::DioSiteRepository(std::shared_ptr<KavriApi> api) : api_(std::move(api)) {}

fw::Task<std::vector<CompanySite>> DioSiteRepository::listCompanySites(std::string orgId, fw::Cancellable cancellable) {
  return asSiteFailure(companySites(api_, std::move(orgId), std::move(cancellable)));
}

fw::Task<std::vector<ConstructionSite>> DioSiteRepository::listConstructionSites(std::string orgId,
                                                                                 fw::Cancellable cancellable) {
  return asSiteFailure(constructionSites(api_, std::move(orgId), std::move(cancellable)));
}

// The int argument is not read: pages here have the fixed length kPageSize, while
// constructionSitesPageRaw takes its limit from the caller.
fw::Task<ConstructionSitePage> DioSiteRepository::constructionSitesPage(std::string orgId, int, std::int64_t offset,
                                                                        fw::Cancellable cancellable) {
  return asSiteFailure(sitesPage(api_, std::move(orgId), offset, std::move(cancellable)));
}

// draft.toJson() runs in the call itself, so the body is complete before the task is returned, and
// an exception from it would reach the caller directly and not through the task.
fw::Task<CompanySite> DioSiteRepository::createCompanySite(CompanySiteDraft draft, fw::Cancellable cancellable) {
  return asSiteFailure(siteAnswer<CompanySite>(
      api_, fw::HttpRequest::post("/company-sites", fw::HttpBody::json(draft.toJson())), std::move(cancellable)));
}

fw::Task<ConstructionSite> DioSiteRepository::createConstructionSite(ConstructionSiteDraft draft,
                                                                     fw::Cancellable cancellable) {
  return asSiteFailure(siteAnswer<ConstructionSite>(
      api_, fw::HttpRequest::post("/construction-sites", fw::HttpBody::json(draft.toJson())), std::move(cancellable)));
}

// Only the id and the version of site are used. What changes is what patch holds: an edit made to
// another field of site is not sent.
fw::Task<CompanySite> DioSiteRepository::updateCompanySite(CompanySite site, fw::Json patch,
                                                           fw::Cancellable cancellable) {
  return asSiteFailure(
      patched<CompanySite>(api_, "/company-sites", site.id, site.version, std::move(patch), std::move(cancellable)));
}

fw::Task<ConstructionSite> DioSiteRepository::updateConstructionSite(ConstructionSite site, fw::Json patch,
                                                                     fw::Cancellable cancellable) {
  return asSiteFailure(patched<ConstructionSite>(api_, "/construction-sites", site.id, site.version, std::move(patch),
                                                 std::move(cancellable)));
}

fw::Task<std::vector<Mission>> DioSiteRepository::siteMissions(std::string siteId, fw::Cancellable cancellable) {
  return asSiteFailure(missionsOf(api_, std::move(siteId), std::move(cancellable)));
}

fw::Task<std::vector<SiteVehicleVisit>> DioSiteRepository::siteVehicles(std::string siteId,
                                                                        fw::Cancellable cancellable) {
  return asSiteFailure(vehiclesOf(api_, std::move(siteId), std::move(cancellable)));
}

// Not wrapped in asSiteFailure: callers of the raw methods have to catch fw::HttpException, not
// SiteFailure.
fw::Task<std::vector<fw::Json>> DioSiteRepository::listCompanySitesRaw(std::string orgId,
                                                                       fw::Cancellable cancellable) const {
  return companySitesRaw(api_, std::move(orgId), std::move(cancellable));
}

fw::Task<DioSiteRepository::RawPage> DioSiteRepository::constructionSitesPageRaw(std::string orgId, int limit,
                                                                                 std::int64_t offset,
                                                                                 fw::Cancellable cancellable) const {
  return pageRaw(api_, std::move(orgId), limit, offset, std::move(cancellable));
}

// One call can send several requests, one after another, all with the same cancellable.
fw::Task<std::vector<fw::Json>> DioSiteRepository::listConstructionSitesRaw(std::string orgId,
                                                                            fw::Cancellable cancellable) const {
  return wholeListRaw(api_, std::move(orgId), std::move(cancellable));
}

}  // namespace app
