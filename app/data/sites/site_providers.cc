/*
 * Connects the site repository, the service on top of it and the providers that screens read. A
 * new API or store gives a new repository, which gives a new service and runs every provider that
 * watches it again. The company and construction site lists also depend on the revision of their
 * scope, while visits and missions of a single site depend on the service alone.
 */
#include "data/sites/site_providers.h"

#include <state/ref.h>

#include <nlohmann/json.hpp>

#include "base/api/api_provider.h"
#include "data/sites/dio_site_repository.h"
#include "data/sites/local_site_repository.h"
#include "data/sync/store_providers.h"

namespace app {

namespace {

using OrgKey = std::optional<std::string>;

// The revision's value is not used; watching it is what makes the calling provider read again when
// the revision changes. The scope must therefore name the data that the caller reads.
std::shared_ptr<SiteService> watchedService(fw::Ref& ref, const char* scope) {
  ref.watch(scopeRevisionProvider(scope));
  return ref.watch(siteServiceProvider);
}

// The service is taken by value, so the coroutine's own shared pointer keeps it alive while the
// page loads, even if the provider has moved on to another one. Only the page's rows are returned.
fw::Task<std::vector<ConstructionSite>> pageSites(std::shared_ptr<SiteService> service, std::string orgId,
                                                  std::int64_t offset, fw::Cancellable cancellable) {
  fw::Task<ConstructionSitePage> reading =
      service->constructionSitesPage(std::move(orgId), offset, std::move(cancellable));
  ConstructionSitePage page = co_await std::move(reading);
  co_return std::move(page.sites);
}

}  // namespace

const fw::Provider<std::shared_ptr<SiteRepository>> siteRepositoryProvider([](fw::Ref& ref) {
  std::shared_ptr<KavriApi> api = ref.watch(apiProvider);
  std::shared_ptr<LocalStore> store = ref.watch(localStoreProvider);
  // Without a store, every call goes to the plain DioSiteRepository. Both branches convert to the
  // base pointer, since the lambda's return types must agree.
  if (!store) return std::shared_ptr<SiteRepository>(std::make_shared<DioSiteRepository>(std::move(api)));
  return std::shared_ptr<SiteRepository>(std::make_shared<LocalSiteRepository>(std::move(store), std::move(api)));
});

const fw::Provider<std::shared_ptr<SiteService>> siteServiceProvider([](fw::Ref& ref) {
  return std::make_shared<SiteService>(ref.watch(siteRepositoryProvider));
});

const fw::FutureProviderFamily<std::vector<CompanySite>, OrgKey> companySitesProvider(
    [](fw::Ref& ref, const OrgKey& orgId) {
      return watchedService(ref, "companySites")->companySites(orgId, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<std::vector<ConstructionSite>, OrgKey> constructionSitesProvider(
    [](fw::Ref& ref, const OrgKey& orgId) {
      return watchedService(ref, "constructionSites")->constructionSites(orgId, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<std::vector<ConstructionSite>, SitePageKey> constructionSitesPageProvider(
    [](fw::Ref& ref, const SitePageKey& key) {
      // Pages count from 1: page 1 starts at offset 0 and page 3 at twice the page size. The cast
      // comes before the multiplication, so the product is computed in 64 bits.
      const std::int64_t offset = static_cast<std::int64_t>(key.page - 1) * SiteService::kPageSize;
      return pageSites(watchedService(ref, "constructionSites"), key.orgId, offset, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<std::vector<SiteVehicleVisit>, std::string> siteVehiclesProvider(
    [](fw::Ref& ref, const std::string& siteId) {
      // No scope is watched here, as visits are not kept in the store and have no local revision
      // to follow.
      return ref.watch(siteServiceProvider)->siteVehicles(siteId, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<std::vector<Mission>, std::string> siteMissionsProvider(
    [](fw::Ref& ref, const std::string& siteId) {
      return ref.watch(siteServiceProvider)->siteMissions(siteId, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

}  // namespace app
