/*
 * Reads one membership out of a JSON object; the status falls back to "active", and a missing role
 * list gives no roles.
 */
#include "admin/domain/admin_membership.h"

#include "admin/domain/admin_reading.h"
#include "data/text_form.h"

namespace app {

AdminMembership AdminMembership::fromJson(const fw::Json& object) {
  return AdminMembership{textFormOr(object, "orgId"), textFormOr(object, "legacyRole"),
                         textFormOr(object, "status", "active"), admin_reading::stringList(object, "roles")};
}

}  // namespace app
