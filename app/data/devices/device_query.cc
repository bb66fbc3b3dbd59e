#include "data/devices/device_query.h"

#include <state/family_arg.h>

namespace app {

namespace {

void putWhenSet(fw::QueryParameters& query, const char* key, const std::optional<std::string>& value) {
  if (value && !value->empty()) query.emplace_back(key, *value);
}

}  // namespace

fw::QueryParameters DeviceQuery::toQuery(const std::string& orgId) const {
  fw::QueryParameters query{{"orgId", orgId}, {"limit", std::to_string(kPageSize)}};
  if (page > 1) query.emplace_back("page", std::to_string(page));
  putWhenSet(query, "status", status);
  putWhenSet(query, "search", search);
  return query;
}

}  // namespace app

std::size_t std::hash<app::DeviceQuery>::operator()(const app::DeviceQuery& query) const noexcept {
  return fw::hashValues(query.status, query.search, query.page);
}

std::size_t std::hash<app::DeviceRequest>::operator()(const app::DeviceRequest& request) const noexcept {
  return fw::hashValues(request.orgId, request.query);
}
