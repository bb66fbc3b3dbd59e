#include "data/orgs/org_membership.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "json/json_members.h"

namespace app {

namespace {

bool isList(const fw::Json& object, const char* key) {
  return object.is_object() && object.contains(key) && object[key].is_array();
}

// The non-empty strings of a list, each once, in first-seen order; other entries skipped.
std::vector<std::string> keySet(const fw::Json& list) {
  std::vector<std::string> keys;
  for (const auto& entry : list) {
    if (!entry.is_string()) continue;
    auto key = entry.get<std::string>();
    if (key.empty() || std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
    keys.push_back(std::move(key));
  }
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
  const bool nested = object.is_object() && object.contains("organization") && object["organization"].is_object();
  membership.organization = nested ? OrgInfo::fromJson(object["organization"]) : organizationFromEntry(object);
  auto orgId = fw::json::optionalText(object, "orgId");
  if (!orgId) orgId = fw::json::optionalText(object, "organizationId");
  membership.orgId = orgId ? *orgId : membership.organization.id;
  membership.role = fw::json::text(object, "role");
  if (isList(object, "permissions"))
    membership.permissions = keySet(object["permissions"]);
  else if (isList(object, "myPermissions"))
    membership.permissions = keySet(object["myPermissions"]);
  if (isList(object, "roles")) membership.roles = keySet(object["roles"]);
  return membership;
}

bool OrgMembership::hasPermission(std::string_view key) const { return contains(permissions, key); }
bool OrgMembership::hasRole(std::string_view key) const { return contains(roles, key); }

}  // namespace app
