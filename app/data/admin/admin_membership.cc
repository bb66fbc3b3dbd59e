/*
 * Reads one membership from a JSON object in the field order of the struct; a missing status reads
 * as "active".
 */
#include "data/admin/admin_membership.h"

#include "json/json_lists.h"
#include "json/json_members.h"

namespace app {

AdminMembership AdminMembership::fromJson(const fw::Json& object) {
  return AdminMembership{fw::json::text(object, "orgId"), fw::json::text(object, "legacyRole"),
                         fw::json::text(object, "status", "active"), fw::json::listOfNonEmptyStrings(object, "roles")};
}

}  // namespace app
