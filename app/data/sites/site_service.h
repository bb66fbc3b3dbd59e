#pragma once

#include <memory>
#include <optional>
#include <string>

#include "data/sites/site_repository.h"

namespace app {

// The one way screens and sheets reach the sites. Without an organisation (or a site id)
// it answers empty at once and sends nothing; everything else goes to the repository.
class SiteService {
 public:
  static constexpr int kPageSize = 50;

  explicit SiteService(std::shared_ptr<SiteRepository> repository);

  fw::Task<std::vector<CompanySite>> companySites(std::optional<std::string> orgId, fw::Cancellable cancellable = {});
  fw::Task<std::vector<ConstructionSite>> constructionSites(std::optional<std::string> orgId,
                                                            fw::Cancellable cancellable = {});
  fw::Task<ConstructionSitePage> constructionSitesPage(std::string orgId, std::int64_t offset,
                                                       fw::Cancellable cancellable = {});
  fw::Task<std::vector<SiteVehicleVisit>> siteVehicles(std::string siteId, fw::Cancellable cancellable = {});
  fw::Task<std::vector<Mission>> siteMissions(std::string siteId, fw::Cancellable cancellable = {});

  fw::Task<CompanySite> createCompanySite(CompanySiteDraft draft, fw::Cancellable cancellable = {});
  fw::Task<CompanySite> updateCompanySite(CompanySite site, fw::Json patch, fw::Cancellable cancellable = {});
  fw::Task<ConstructionSite> createConstructionSite(ConstructionSiteDraft draft, fw::Cancellable cancellable = {});
  fw::Task<ConstructionSite> updateConstructionSite(ConstructionSite site, fw::Json patch,
                                                    fw::Cancellable cancellable = {});

  const std::shared_ptr<SiteRepository>& repository() const { return repository_; }

 private:
  std::shared_ptr<SiteRepository> repository_;
};

}  // namespace app
