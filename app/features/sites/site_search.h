#pragma once

#include <string>

#include "data/sites/company_site.h"
#include "data/sites/construction_site.h"

namespace app {

// The search text as the site lists apply it: trimmed and lower-cased.
std::string siteQuery(const std::string& text);

// Whether any of the site's searched fields contains `query` (from siteQuery), ignoring
// case: a company site's name, address or stored type code; a construction site's name,
// address, reference or contact name. An empty query keeps every site.
bool companySiteMatches(const CompanySite& site, const std::string& query);
bool constructionSiteMatches(const ConstructionSite& site, const std::string& query);

}  // namespace app
