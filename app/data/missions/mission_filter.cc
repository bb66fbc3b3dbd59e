/*
 * Builds the query of one mission page and the hashes that let filters and requests serve as keys.
 */
#include "data/missions/mission_filter.h"

#include <state/family_arg.h>

namespace app {

fw::QueryParameters MissionFilter::toQuery(const std::string& orgId) const {
  fw::QueryParameters query{{"orgId", orgId}, {"limit", std::to_string(kPageSize)}};
  if (page > 1) query.emplace_back("page", std::to_string(page));
  // An empty status sends the same query as none, yet == treats the two filters as different keys.
  if (status && !status->empty()) query.emplace_back("status", *status);
  if (search && !search->empty()) query.emplace_back("search", *search);
  return query;
}

}  // namespace app

std::size_t std::hash<app::MissionFilter>::operator()(const app::MissionFilter& filter) const noexcept {
  return fw::hashValues(filter.status, filter.search, filter.page);
}

std::size_t std::hash<app::MissionRequest>::operator()(const app::MissionRequest& request) const noexcept {
  return fw::hashValues(request.orgId, request.filter);
}
