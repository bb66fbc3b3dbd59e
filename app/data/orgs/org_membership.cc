/*
 * Reads one membership entry, accepting several shapes: the organisation nested or spread over the
 * entry, and the id and permission list under either of two names. The key lists are made free of
 * duplicates on reading, and the permission and role tests then search them for an exact match.
 */
#include "data/orgs/org_membership.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "json/json_lists.h"
#include "json/json_members.h"

namespace app {

namespace {

// The non-empty strings of a list member, each once, in first-seen order; other entries
// skipped.
std::vector<std::string> keySet(const fw::Json& object, std::string_view listKey) {
  std::vector<std::string> keys;
  // A linear search keeps the first-seen order, which a sorted set would lose: "b", "a", "b" gives
  // "b", "a".
  for (auto& key : fw::json::listOfNonEmptyStrings(object, listKey))
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(std::move(key));
  return keys;
}

// The organisation when the entry carries no "organization" object: the entry's own
// members stand for it.
OrgInfo organizationFromEntry(const fw::Json& object) {
  OrgInfo info;
  info.id = fw::json::optionalText(object, "orgId").value_or(fw::json::text(object, "organizationId"));
  info.name = fw::json::text(object, "name");
  info.timezone = fw::json::text(object, "timezone", OrgInfo::kDefaultTimezone);
  return info;
}

bool contains(const std::vector<std::string>& keys, std::string_view key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

OrgMembership OrgMembership::fromJson(const fw::Json& object) {
  OrgMembership membership;
  // The hasObject test comes first because the result of member is dereferenced.
  membership.organization = fw::json::hasObject(object, "organization")
                                ? OrgInfo::fromJson(*fw::json::member(object, "organization"))
                                : organizationFromEntry(object);
  auto orgId = fw::json::optionalText(object, "orgId");
  if (!orgId) orgId = fw::json::optionalText(object, "organizationId");
  // The entry's own id wins over the nested one: with only {"organization": {"id": "o1"}} the
  // membership's orgId is "o1".
  membership.orgId = orgId ? *orgId : membership.organization.id;
  membership.role = fw::json::text(object, "role");
  // The two lists are never merged; "myPermissions" counts only when there is no "permissions"
  // list.
  if (fw::json::hasList(object, "permissions"))
    membership.permissions = keySet(object, "permissions");
  else if (fw::json::hasList(object, "myPermissions"))
    membership.permissions = keySet(object, "myPermissions");
  membership.roles = keySet(object, "roles");
  return membership;
}

bool OrgMembership::hasPermission(std::string_view key) const { return contains(permissions, key); }
bool OrgMembership::hasRole(std::string_view key) const { return contains(roles, key); }

}  // namespace app
