/*
 * Builds request parameters with the organisation in front, then merges the caller's own by name.
 * The container overload looks up the effective organisation and hands it to the other.
 */
#include "data/orgs/org_scoped_query.h"

#include <state/provider_container.h>

#include <algorithm>

#include "data/orgs/org_providers.h"

namespace app {

fw::QueryParameters orgScopedQuery(const std::optional<std::string>& orgId, const fw::QueryParameters& extra) {
  fw::QueryParameters parameters;
  if (orgId && !orgId->empty()) parameters.emplace_back("orgId", *orgId);
  for (const auto& [name, value] : extra) {
    // Compared through a copy: a lambda may not capture a structured binding (clang).
    const std::string& key = name;
    // The caller's value wins but keeps the earlier place: "orgId" "a" with an extra "orgId" "b"
    // sends one "orgId", "b", still first.
    auto same = std::find_if(parameters.begin(), parameters.end(), [&key](const auto& p) { return p.first == key; });
    if (same != parameters.end())
      same->second = value;
    else
      parameters.emplace_back(name, value);
  }
  return parameters;
}

fw::QueryParameters orgScopedQuery(fw::ProviderContainer& container, const fw::QueryParameters& extra) {
  return orgScopedQuery(container.read(effectiveOrgIdProvider), extra);
}

}  // namespace app
