/*
 * Reads one access request out of a JSON object; the status falls back to "pending", and a blank
 * display name, note or creation time becomes absent, not an empty string.
 */
#include "admin/domain/access_request.h"

#include "admin/domain/admin_reading.h"
#include "data/text_form.h"

namespace app {

AccessRequest AccessRequest::fromJson(const fw::Json& object) {
  return AccessRequest{textFormOr(object, "id"),
                       textFormOr(object, "email"),
                       textFormOr(object, "status", "pending"),
                       admin_reading::nonBlankString(object, "displayName"),
                       admin_reading::nonBlankString(object, "note"),
                       admin_reading::nonBlankString(object, "createdAt")};
}

}  // namespace app
