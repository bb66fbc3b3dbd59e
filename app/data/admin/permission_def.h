#pragma once

#include <json/json.h>

#include <string>
#include <string_view>

namespace app {

// One permission of the catalogue: its key (such as "users.manage") and its labels.
struct PermissionDef {
  std::string code;
  std::string labelAr;
  std::string labelFr;
  std::string labelEn;

  static PermissionDef fromJson(const fw::Json& object);
  // The label in `language`, the code when that label is blank.
  std::string label(std::string_view language) const;

  bool operator==(const PermissionDef&) const = default;
};

}  // namespace app
