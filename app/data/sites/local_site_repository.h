#pragma once

#include <memory>
#include <string>

#include "data/sites/dio_site_repository.h"

namespace app {

class KavriApi;
class LocalStore;

// The sites local first. It asks the store on every call whether a scope is ready, so the
// first call after a scope's first pull reads locally. Ready scopes are read from their
// composed rows and written through the store's writer (the row and its outbox entry in
// one transaction); everything else goes to the held DioSiteRepository. Lists count
// vehicles per company site and missions per construction site from the local rows
// (see countInto); the three lists report a failure of the HTTP client as a SiteFailure
// with its message only.
class LocalSiteRepository : public SiteRepository {
 public:
  static constexpr int kMissionsLimit = 200;

  LocalSiteRepository(std::shared_ptr<LocalStore> store, std::shared_ptr<KavriApi> api);

  fw::Task<std::vector<CompanySite>> listCompanySites(std::string orgId, fw::Cancellable cancellable = {}) override;
  fw::Task<std::vector<ConstructionSite>> listConstructionSites(std::string orgId,
                                                                fw::Cancellable cancellable = {}) override;
  // Ready: the rows by name (with case), then id, `offset` skipped, 50 taken, missions
  // counted locally. Otherwise the server's page, cached, with the server's counts.
  fw::Task<ConstructionSitePage> constructionSitesPage(std::string orgId, int limit, std::int64_t offset,
                                                       fw::Cancellable cancellable = {}) override;
  // Ready: a local row under a new version-4 UUID and a queued POST of the draft plus "id".
  fw::Task<CompanySite> createCompanySite(CompanySiteDraft draft, fw::Cancellable cancellable = {}) override;
  fw::Task<ConstructionSite> createConstructionSite(ConstructionSiteDraft draft,
                                                    fw::Cancellable cancellable = {}) override;
  // Queued when the scope is ready and the store holds the site's row; else sent at once.
  fw::Task<CompanySite> updateCompanySite(CompanySite site, fw::Json patch, fw::Cancellable cancellable = {}) override;
  fw::Task<ConstructionSite> updateConstructionSite(ConstructionSite site, fw::Json patch,
                                                    fw::Cancellable cancellable = {}) override;
  // Ready missions: the site's rows, newest "createdAt" first, at most 200.
  fw::Task<std::vector<Mission>> siteMissions(std::string siteId, fw::Cancellable cancellable = {}) override;
  // Always the server's: the store keeps no visits.
  fw::Task<std::vector<SiteVehicleVisit>> siteVehicles(std::string siteId, fw::Cancellable cancellable = {}) override;

 private:
  // Whether the store is the organisation's: another organisation's sites (and drafts)
  // go to the server, never into this store.
  bool holds(const std::string& orgId) const;

  std::shared_ptr<LocalStore> store_;
  std::shared_ptr<DioSiteRepository> remote_;
};

}  // namespace app
