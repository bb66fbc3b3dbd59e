/*
 * Reads one invitation from a JSON object by field position; a missing status reads as "pending",
 * and a blank expiry stays absent.
 */
#include "data/admin/invitation.h"

#include "json/json_members.h"

namespace app {

Invitation Invitation::fromJson(const fw::Json& object) {
  return Invitation{fw::json::text(object, "id"), fw::json::text(object, "email"), fw::json::text(object, "roleCode"),
                    fw::json::text(object, "status", "pending"), fw::json::optionalNonBlankString(object, "expiresAt")};
}

}  // namespace app
