#pragma once

#include <state/family.h>
#include <state/future_provider.h>
#include <state/provider.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/sites/site_repository.h"
#include "data/sites/site_service.h"

namespace app {

// The server's repository without an offline store, the local-first one with it.
extern const fw::Provider<std::shared_ptr<SiteRepository>> siteRepositoryProvider;
extern const fw::Provider<std::shared_ptr<SiteService>> siteServiceProvider;

// The lists of an organisation (none: empty, nothing sent). They follow their scope's
// revision, so a local write or a pulled change recomputes them, and keep their value
// until invalidated.
extern const fw::FutureProviderFamily<std::vector<CompanySite>, std::optional<std::string>> companySitesProvider;
extern const fw::FutureProviderFamily<std::vector<ConstructionSite>, std::optional<std::string>>
    constructionSitesProvider;

// Page `page` (from 1) of an organisation's construction sites, 50 a page.
struct SitePageKey {
  std::string orgId;
  int page = 1;

  bool operator==(const SitePageKey&) const = default;
};
extern const fw::FutureProviderFamily<std::vector<ConstructionSite>, SitePageKey> constructionSitesPageProvider;

extern const fw::FutureProviderFamily<std::vector<SiteVehicleVisit>, std::string> siteVehiclesProvider;
extern const fw::FutureProviderFamily<std::vector<Mission>, std::string> siteMissionsProvider;

}  // namespace app
