#pragma once

#include <json/json.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// A role of an organisation, with the permission keys it grants.
struct RoleDef {
  std::string id;
  std::string code;
  std::string nameAr;
  std::string nameFr;
  std::string nameEn;
  std::optional<std::string> description;
  bool isSystem = false;
  bool isActive = true;
  std::vector<std::string> permissions;
  std::int64_t memberCount = 0;

  static RoleDef fromJson(const fw::Json& object);
  // The name in `language` ("ar", "fr", else English); the code when that name is blank.
  // A blank French name does not fall back to the English one.
  std::string label(std::string_view language) const;

  bool operator==(const RoleDef&) const = default;
};

}  // namespace app
