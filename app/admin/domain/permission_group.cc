/*
 * Reads a group of permissions from JSON and picks its label, with the resource as the last
 * resort.
 */
#include "admin/domain/permission_group.h"

#include "admin/domain/admin_reading.h"
#include "data/text_form.h"

namespace app {

PermissionGroup PermissionGroup::fromJson(const fw::Json& object) {
  PermissionGroup group{textFormOr(object, "resource"), textFormOr(object, "labelAr"), textFormOr(object, "labelFr"),
                        textFormOr(object, "labelEn"), {}};
  // Entries that are not objects are skipped, so the group can hold fewer permissions than the
  // answer's list has entries.
  for (const auto& row : admin_reading::objectRows(object, "permissions"))
    group.permissions.push_back(PermissionDef::fromJson(row));
  return group;
}

std::string PermissionGroup::label(std::string_view language) const {
  return admin_reading::pickLabel(language, labelAr, labelFr, labelEn, resource);
}

}  // namespace app
