/*
 * Supplies the map with company sites and with places of construction sites, as providers that run
 * again when a value they watch changes. Each list provider checks the organisation and the
 * permission first, then hands the watched values to a coroutine, which waits for them through
 * settledValue and passes the rows to the functions that filter and group them. An exception
 * inside those coroutines goes to logUnlessCancelled and ends as an empty list, so a failed load
 * leaves the map without sites instead of in error.
 */
#include "data/sites/map_site_providers.h"

#include <log/debug_log.h>
#include <state/ref.h>

#include <set>

#include "base/api/api_failure.h"
#include "data/orgs/org_providers.h"
#include "data/sites/active_today_provider.h"
#include "data/sites/settled_value.h"
#include "data/sites/site_providers.h"

namespace app {

namespace {

using OrgKey = std::optional<std::string>;

template <class T>
fw::Task<T> nothing() {
  co_return T();
}

fw::Task<std::vector<CompanySite>> drawnCompanySites(fw::AsyncValue<std::vector<CompanySite>> sites) {
  try {
    auto settling = settledValue(std::move(sites));
    const std::vector<CompanySite> all = co_await std::move(settling);
    co_return mapCompanySitesFrom(all);
  } catch (...) {
    logUnlessCancelled("map sites: ", "company sites", std::current_exception());
  }
  co_return std::vector<CompanySite>();
}

fw::Task<std::vector<SitePlace>> placesOf(fw::AsyncValue<std::set<std::string>> activeIds,
                                          fw::AsyncValue<std::vector<ConstructionSite>> sites) {
  try {
    auto waitingIds = settledValue(std::move(activeIds));
    // The ids are awaited before the sites, so when both have failed only the failure of the ids
    // is reported.
    const std::set<std::string> ids = co_await std::move(waitingIds);
    auto waitingSites = settledValue(std::move(sites));
    const std::vector<ConstructionSite> all = co_await std::move(waitingSites);
    // With ids {"a"} and sites a and b, only a goes on; sitePlacesFrom may still drop it for its
    // status or its point.
    std::vector<ConstructionSite> active;
    for (const auto& site : all)
      if (ids.count(site.id)) active.push_back(site);
    co_return sitePlacesFrom(active);
  } catch (...) {
    logUnlessCancelled("map sites: ", "site places", std::current_exception());
  }
  co_return std::vector<SitePlace>();
}

}  // namespace

const fw::Provider<bool> canSeeSitesOnMapProvider([](fw::Ref& ref) {
  // Both permissions are read before the ||, because a short circuit would leave the second one
  // unwatched while the first is true.
  const bool read = ref.watch(hasOrgPermissionProvider("sites.read"));
  const bool manage = ref.watch(hasOrgPermissionProvider("sites.manage"));
  return read || manage;
});

const fw::FutureProviderFamily<std::vector<CompanySite>, OrgKey> mapCompanySitesProvider([](fw::Ref& ref,
                                                                                            const OrgKey& orgId) {
  if (!orgId || orgId->empty() || !ref.watch(canSeeSitesOnMapProvider)) return nothing<std::vector<CompanySite>>();
  return drawnCompanySites(ref.watch(companySitesProvider(orgId)));
});

const fw::FutureProviderFamily<std::vector<SitePlace>, OrgKey> sitePlacesProvider([](fw::Ref& ref,
                                                                                     const OrgKey& orgId) {
  if (!orgId || orgId->empty() || !ref.watch(canSeeSitesOnMapProvider)) return nothing<std::vector<SitePlace>>();
  // Both values are watched before the coroutine waits, so a change of either one runs this again.
  auto ids = ref.watch(activeTodaySiteIdsProvider(orgId));
  return placesOf(std::move(ids), ref.watch(constructionSitesProvider(orgId)));
});

}  // namespace app
