/*
 * Reads one permission from JSON and leaves the choice of label to pickLabel, with the code as
 * fallback so that a permission without a label can still be told apart.
 */
#include "data/admin/permission_def.h"

#include "data/admin/admin_reading.h"
#include "json/json_members.h"

namespace app {

PermissionDef PermissionDef::fromJson(const fw::Json& object) {
  return PermissionDef{fw::json::text(object, "code"), fw::json::text(object, "labelAr"),
                       fw::json::text(object, "labelFr"), fw::json::text(object, "labelEn")};
}

std::string PermissionDef::label(std::string_view language) const {
  return admin_reading::pickLabel(language, labelAr, labelFr, labelEn, code);
}

}  // namespace app
