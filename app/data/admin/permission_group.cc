/*
 * Reads one resource of the catalogue together with its permissions, and labels it by the same
 * rule as a single permission, with the resource key as fallback.
 */
#include "data/admin/permission_group.h"

#include "data/admin/admin_reading.h"
#include "json/json_lists.h"
#include "json/json_members.h"

namespace app {

PermissionGroup PermissionGroup::fromJson(const fw::Json& object) {
  PermissionGroup group{fw::json::text(object, "resource"),
                        fw::json::text(object, "labelAr"),
                        fw::json::text(object, "labelFr"),
                        fw::json::text(object, "labelEn"),
                        {}};
  // Keeps the order of the answer; without a list the group stays empty.
  for (const auto& row : fw::json::listOfObjects(object, "permissions"))
    group.permissions.push_back(PermissionDef::fromJson(row));
  return group;
}

std::string PermissionGroup::label(std::string_view language) const {
  return admin_reading::pickLabel(language, labelAr, labelFr, labelEn, resource);
}

}  // namespace app
