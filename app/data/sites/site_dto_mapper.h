#pragma once

#include <vector>

#include "data/sites/company_site.h"
#include "json/json.h"

namespace app::SiteDtoMapper {

// The answer's "site" when it is an object; otherwise an empty object (a site with empty
// id and name).
fw::Json siteFromResponse(const fw::Json& data);
// Every object of the answer's "sites" list; none when the answer is not an object or
// "sites" not a list.
std::vector<CompanySite> companySites(const fw::Json& data);

}  // namespace app::SiteDtoMapper
