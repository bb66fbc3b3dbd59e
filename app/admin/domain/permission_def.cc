/*
 * Reads one permission with its three labels from JSON and picks the label for a language, showing
 * the permission's code when the chosen text is blank.
 */
#include "admin/domain/permission_def.h"

#include "admin/domain/admin_reading.h"
#include "data/text_form.h"

namespace app {

PermissionDef PermissionDef::fromJson(const fw::Json& object) {
  return PermissionDef{textFormOr(object, "code"), textFormOr(object, "labelAr"), textFormOr(object, "labelFr"),
                       textFormOr(object, "labelEn")};
}

std::string PermissionDef::label(std::string_view language) const {
  return admin_reading::pickLabel(language, labelAr, labelFr, labelEn, code);
}

}  // namespace app
