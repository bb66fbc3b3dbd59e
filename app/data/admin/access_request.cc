/*
 * Builds one access request from a JSON object; the values are matched to the fields by position,
 * so their order must follow the declaration order of the struct.
 */
#include "data/admin/access_request.h"

#include "json/json_members.h"

namespace app {

AccessRequest AccessRequest::fromJson(const fw::Json& object) {
  return AccessRequest{fw::json::text(object, "id"),
                       fw::json::text(object, "email"),
                       fw::json::text(object, "status", "pending"),
                       fw::json::optionalNonBlankString(object, "displayName"),
                       fw::json::optionalNonBlankString(object, "note"),
                       fw::json::optionalNonBlankString(object, "createdAt")};
}

}  // namespace app
