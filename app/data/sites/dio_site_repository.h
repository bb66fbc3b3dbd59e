#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/sites/site_repository.h"

namespace app {

class KavriApi;

// The sites through the REST backend alone. Every failure of the HTTP client becomes a
// SiteFailure; other failures pass unchanged. Ids go into paths as one encoded segment
// each (an empty, "." or ".." id fails before anything is sent). Keeps no state.
class DioSiteRepository : public SiteRepository {
 public:
  static constexpr int kCompanySitesLimit = 200;
  static constexpr int kWholeListPageLimit = 500;
  static constexpr int kWholeListMaxPages = 20;
  static constexpr int kPageSize = 50;
  static constexpr int kMissionsLimit = 200;

  // One page of rows as the server sent them, and the total it gave (else the offset
  // plus the rows received).
  struct RawPage {
    std::vector<fw::Json> rows;
    std::int64_t total = 0;
    bool totalGiven = false;
  };

  explicit DioSiteRepository(std::shared_ptr<KavriApi> api);

  fw::Task<std::vector<CompanySite>> listCompanySites(std::string orgId, fw::Cancellable cancellable = {}) override;
  fw::Task<std::vector<ConstructionSite>> listConstructionSites(std::string orgId,
                                                                fw::Cancellable cancellable = {}) override;
  fw::Task<ConstructionSitePage> constructionSitesPage(std::string orgId, int limit, std::int64_t offset,
                                                       fw::Cancellable cancellable = {}) override;
  fw::Task<CompanySite> createCompanySite(CompanySiteDraft draft, fw::Cancellable cancellable = {}) override;
  fw::Task<ConstructionSite> createConstructionSite(ConstructionSiteDraft draft,
                                                    fw::Cancellable cancellable = {}) override;
  // Both send "If-Match" with the version only when it is known and at least 1.
  fw::Task<CompanySite> updateCompanySite(CompanySite site, fw::Json patch, fw::Cancellable cancellable = {}) override;
  fw::Task<ConstructionSite> updateConstructionSite(ConstructionSite site, fw::Json patch,
                                                    fw::Cancellable cancellable = {}) override;
  fw::Task<std::vector<Mission>> siteMissions(std::string siteId, fw::Cancellable cancellable = {}) override;
  fw::Task<std::vector<SiteVehicleVisit>> siteVehicles(std::string siteId, fw::Cancellable cancellable = {}) override;

  // The raw readers of the local-first lists: rows as maps, the HTTP client's failures
  // unchanged (so that a lost connection can be told apart).
  // GET /company-sites with "limit" 200: the objects under "sites".
  fw::Task<std::vector<fw::Json>> listCompanySitesRaw(std::string orgId, fw::Cancellable cancellable = {}) const;
  fw::Task<RawPage> constructionSitesPageRaw(std::string orgId, int limit, std::int64_t offset,
                                             fw::Cancellable cancellable = {}) const;
  // Pages of 500 until one is empty or the server's total is reached, at most 20 of them.
  // A page without a total does not end the list: its stand-in total is what has been
  // read, which would cut every such list at 500.
  fw::Task<std::vector<fw::Json>> listConstructionSitesRaw(std::string orgId, fw::Cancellable cancellable = {}) const;

 private:
  std::shared_ptr<KavriApi> api_;
};

}  // namespace app
