/*
 * Turns a list filter into query parameters and hashes it, alone or with its organisation, for use
 * as a key. An absent and an empty filter send the same request, yet they compare as different
 * keys.
 */
#include "data/documents/document_query.h"

namespace app {

namespace {

void putWhenSet(fw::QueryParameters& query, const char* key, const std::optional<std::string>& value) {
  if (value && !value->empty()) query.emplace_back(key, *value);
}

std::size_t mixed(std::size_t seed, std::size_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// An absent value gets a fixed number of its own, so hashing never reads an empty optional.
std::size_t hashOf(const std::optional<std::string>& value) {
  return value ? std::hash<std::string>()(*value) : 0x51ed27u;
}

}  // namespace

fw::QueryParameters DocumentQuery::toQuery(const std::string& orgId) const {
  fw::QueryParameters query{{"orgId", orgId}, {"limit", std::to_string(kPageSize)}};
  // The first page goes without the parameter, as would 0 or a negative number; page 2 sends
  // "limit" 200 and "page" 2.
  if (page > 1) query.emplace_back("page", std::to_string(page));
  putWhenSet(query, "entityType", entityType);
  putWhenSet(query, "entityId", entityId);
  putWhenSet(query, "documentType", documentType);
  return query;
}

}  // namespace app

// Mixing depends on order, so the same text as "entityId" or as "documentType" normally gives
// different hashes. Each member that equality compares takes part.
std::size_t std::hash<app::DocumentQuery>::operator()(const app::DocumentQuery& query) const noexcept {
  std::size_t seed = app::hashOf(query.entityType);
  seed = app::mixed(seed, app::hashOf(query.entityId));
  seed = app::mixed(seed, app::hashOf(query.documentType));
  return app::mixed(seed, std::hash<int>()(query.page));
}

std::size_t std::hash<app::DocumentRequest>::operator()(const app::DocumentRequest& request) const noexcept {
  return app::mixed(app::hashOf(request.orgId), std::hash<app::DocumentQuery>()(request.query));
}
