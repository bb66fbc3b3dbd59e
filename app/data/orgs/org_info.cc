/*
 * Reads an organisation's id, name and time zone from JSON, with the default zone when none is
 * given.
 */
#include "data/orgs/org_info.h"

#include "json/json_members.h"

namespace app {

OrgInfo OrgInfo::fromJson(const fw::Json& object) {
  OrgInfo info;
  info.id = fw::json::text(object, "id");
  info.name = fw::json::text(object, "name");
  info.timezone = fw::json::text(object, "timezone", kDefaultTimezone);
  return info;
}

}  // namespace app
