/*
 * Reads site answers, leaving the shape checks to the JSON helpers and each row to
 * CompanySite::fromJson, in the order of the list.
 */
#include "data/sites/site_dto_mapper.h"

#include <nlohmann/json.hpp>

#include "json/json_lists.h"
#include "json/json_members.h"

namespace app::SiteDtoMapper {

fw::Json siteFromResponse(const fw::Json& data) { return fw::json::objectOrEmpty(data, "site"); }

std::vector<CompanySite> companySites(const fw::Json& data) {
  std::vector<CompanySite> sites;
  for (const fw::Json& row : fw::json::listOfObjects(data, "sites")) sites.push_back(CompanySite::fromJson(row));
  return sites;
}

}  // namespace app::SiteDtoMapper
