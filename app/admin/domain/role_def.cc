/*
 * Reads a role from JSON and picks its name for a language, with the role's code standing in for a
 * blank name.
 */
#include "admin/domain/role_def.h"

#include <json/json_members.h>

#include "admin/domain/admin_reading.h"
#include "data/text_form.h"

namespace app {

RoleDef RoleDef::fromJson(const fw::Json& object) {
  RoleDef role;
  role.id = textFormOr(object, "id");
  role.code = textFormOr(object, "code");
  role.nameAr = textFormOr(object, "nameAr");
  role.nameFr = textFormOr(object, "nameFr");
  role.nameEn = textFormOr(object, "nameEn");
  role.description = admin_reading::nonBlankString(object, "description");
  role.isSystem = fw::json::flag(object, "isSystem");
  // Only an explicit false makes a role inactive; a missing or null member leaves it active.
  role.isActive = admin_reading::flagNotFalse(object, "isActive");
  role.permissions = admin_reading::stringList(object, "permissions");
  role.memberCount = admin_reading::count(object, "memberCount");
  return role;
}

std::string RoleDef::label(std::string_view language) const {
  // A blank French name gives the code, not the English name as pickLabel would.
  const std::string& name = language == "ar" ? nameAr : language == "fr" ? nameFr : nameEn;
  return admin_reading::hasContent(name) ? name : code;
}

}  // namespace app
