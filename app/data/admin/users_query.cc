/*
 * Builds the request parameters of one page of users and the hash under which that page is cached.
 */
#include "data/admin/users_query.h"

#include <state/family_arg.h>

#include "text/trimmed_text.h"

namespace app {

fw::QueryParameters UsersQuery::toQuery() const {
  fw::QueryParameters query{{"orgId", orgId}};
  std::string trimmed = fw::trimmedText(search);
  if (!trimmed.empty()) query.emplace_back("search", std::move(trimmed));
  if (status) query.emplace_back("status", *status);
  query.emplace_back("page", std::to_string(page));
  query.emplace_back("pageSize", std::to_string(kPageSize));
  return query;
}

}  // namespace app

// Hashes the search untrimmed, as operator== compares it: "ali" and " ali " are separate keys,
// although toQuery sends the same text for both.
std::size_t std::hash<app::UsersQuery>::operator()(const app::UsersQuery& query) const noexcept {
  return fw::hashValues(query.orgId, query.search, query.status, query.page);
}
