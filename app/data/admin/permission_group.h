#pragma once

#include <json/json.h>

#include <string>
#include <string_view>
#include <vector>

#include "data/admin/permission_def.h"

namespace app {

// One resource of the permission catalogue with its permissions.
struct PermissionGroup {
  std::string resource;
  std::string labelAr;
  std::string labelFr;
  std::string labelEn;
  std::vector<PermissionDef> permissions;

  static PermissionGroup fromJson(const fw::Json& object);
  // The label in `language`, the resource when that label is blank.
  std::string label(std::string_view language) const;

  bool operator==(const PermissionGroup&) const = default;
};

}  // namespace app
