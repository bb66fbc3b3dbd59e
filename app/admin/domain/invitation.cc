/*
 * Reads one invitation out of a JSON object; the status falls back to "pending", and a blank
 * expiry becomes absent.
 */
#include "admin/domain/invitation.h"

#include "admin/domain/admin_reading.h"
#include "data/text_form.h"

namespace app {

Invitation Invitation::fromJson(const fw::Json& object) {
  return Invitation{textFormOr(object, "id"), textFormOr(object, "email"), textFormOr(object, "roleCode"),
                    textFormOr(object, "status", "pending"), admin_reading::nonBlankString(object, "expiresAt")};
}

}  // namespace app
