#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/admin/role_def.h"

namespace fw {
class Ref;
}

// The display texts of statuses and role codes shared by every administration screen.
// The overloads with a Ref watch the interface language, so the widget that calls them
// rebuilds when it changes.
namespace app {

// "active", "suspended" and "deactivated" translated; any other status unchanged.
std::string accountStatusLabel(std::string_view language, const std::string& status);
std::string accountStatusLabel(fw::Ref& ref, const std::string& status);

// The label of the first role in `roles` with that code, else the built-in text of the
// code in the language (English when the language has none), else the code itself.
std::string roleLabelFor(std::string_view language, const std::string& code,
                         const std::optional<std::vector<RoleDef>>& roles);
std::string roleLabelFor(fw::Ref& ref, const std::string& code, const std::optional<std::vector<RoleDef>>& roles);

// The built-in texts of a role code, in the order English, French, Arabic; none for a
// code the table does not hold.
struct BuiltInRoleLabel {
  std::string_view code;
  std::string_view en;
  std::string_view fr;
  std::string_view ar;
};
const std::vector<BuiltInRoleLabel>& builtInRoleLabels();

}  // namespace app
