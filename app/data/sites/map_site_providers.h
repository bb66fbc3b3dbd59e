#pragma once

#include <state/family.h>
#include <state/future_provider.h>
#include <state/provider.h>

#include <optional>
#include <string>
#include <vector>

#include "data/sites/company_site.h"
#include "data/sites/site_places.h"

namespace app {

// Whether the user may see sites (and bases) on the map: "sites.read" or "sites.manage"
// in the effective organisation.
extern const fw::Provider<bool> canSeeSitesOnMapProvider;

// With an organisation and that permission: mapCompanySitesFrom of its company sites;
// otherwise, and on any failure, none.
extern const fw::FutureProviderFamily<std::vector<CompanySite>, std::optional<std::string>> mapCompanySitesProvider;

// With an organisation and the permission: the places of its construction sites active
// today (the active ids first, then the sites); otherwise, and on any failure, none.
extern const fw::FutureProviderFamily<std::vector<SitePlace>, std::optional<std::string>> sitePlacesProvider;

}  // namespace app
