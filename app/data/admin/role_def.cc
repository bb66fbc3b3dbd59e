/*
 * Reads a role from its JSON object and picks the name to display for a language.
 */
#include "data/admin/role_def.h"

#include "json/json_lists.h"
#include "json/json_members.h"
#include "json/json_numbers.h"

#include "data/admin/admin_reading.h"

namespace app {

RoleDef RoleDef::fromJson(const fw::Json& object) {
  RoleDef role;
  role.id = fw::json::text(object, "id");
  role.code = fw::json::text(object, "code");
  role.nameAr = fw::json::text(object, "nameAr");
  role.nameFr = fw::json::text(object, "nameFr");
  role.nameEn = fw::json::text(object, "nameEn");
  role.description = fw::json::optionalNonBlankString(object, "description");
  // The two flags go through different readers, in line with the struct's defaults: isSystem
  // starts false, isActive true.
  role.isSystem = fw::json::flag(object, "isSystem");
  role.isActive = fw::json::flagNotFalse(object, "isActive");
  role.permissions = fw::json::listOfNonEmptyStrings(object, "permissions");
  role.memberCount = fw::json::truncatedNumber(object, "memberCount");
  return role;
}

std::string RoleDef::label(std::string_view language) const {
  // All three branches are const members, so this binds a reference without copying; the copy is
  // made on return.
  const std::string& name = language == "ar" ? nameAr : language == "fr" ? nameFr : nameEn;
  return admin_reading::hasContent(name) ? name : code;
}

}  // namespace app
