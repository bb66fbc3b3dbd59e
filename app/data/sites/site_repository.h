#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/missions/mission.h"
#include "data/sites/company_site.h"
#include "data/sites/construction_site.h"
#include "data/sites/site_drafts.h"
#include "data/sites/site_vehicle_visit.h"
#include "json/json.h"

namespace app {

// The company and construction sites of an organisation: read, created and updated. One
// implementation talks to the server only, the other reads and writes the offline store
// first. Refusals arrive as SiteFailure.
class SiteRepository {
 public:
  virtual ~SiteRepository() = default;

  virtual fw::Task<std::vector<CompanySite>> listCompanySites(std::string orgId, fw::Cancellable cancellable = {}) = 0;
  // Every construction site of the organisation.
  virtual fw::Task<std::vector<ConstructionSite>> listConstructionSites(std::string orgId,
                                                                        fw::Cancellable cancellable = {}) = 0;
  // Pages are always 50 sites long, whatever `limit` says.
  virtual fw::Task<ConstructionSitePage> constructionSitesPage(std::string orgId, int limit, std::int64_t offset,
                                                               fw::Cancellable cancellable = {}) = 0;
  virtual fw::Task<CompanySite> createCompanySite(CompanySiteDraft draft, fw::Cancellable cancellable = {}) = 0;
  virtual fw::Task<ConstructionSite> createConstructionSite(ConstructionSiteDraft draft,
                                                            fw::Cancellable cancellable = {}) = 0;
  // `patch` maps keys to their new values (see sitePatch).
  virtual fw::Task<CompanySite> updateCompanySite(CompanySite site, fw::Json patch,
                                                  fw::Cancellable cancellable = {}) = 0;
  virtual fw::Task<ConstructionSite> updateConstructionSite(ConstructionSite site, fw::Json patch,
                                                            fw::Cancellable cancellable = {}) = 0;
  virtual fw::Task<std::vector<Mission>> siteMissions(std::string siteId, fw::Cancellable cancellable = {}) = 0;
  virtual fw::Task<std::vector<SiteVehicleVisit>> siteVehicles(std::string siteId,
                                                               fw::Cancellable cancellable = {}) = 0;
};

}  // namespace app
