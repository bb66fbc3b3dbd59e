#include "features/auth/org_role_key.h"

#include <text/letter_case.h>

#include <memory>
#include <vector>

namespace app {

namespace {

bool anyHolds(const std::vector<std::string>& codes, std::initializer_list<const char*> parts) {
  for (const auto& code : codes)
    for (const char* part : parts)
      if (code.find(part) != std::string::npos) return true;
  return false;
}

// Permissions that let the member only read: every key ends in ".read".
bool readsOnly(const std::vector<std::string>& permissions) {
  if (permissions.empty()) return false;
  for (const auto& key : permissions) {
    const std::string code = fw::lowerCasedText(key);
    if (code.size() < 5 || code.compare(code.size() - 5, 5, ".read") != 0) return false;
  }
  return true;
}

}  // namespace

std::string orgRoleKey(const OrgMembership& membership) {
  std::vector<std::string> codes{fw::lowerCasedText(membership.role)};
  for (const auto& role : membership.roles) codes.push_back(fw::lowerCasedText(role));
  if (anyHolds(codes, {"owner", "admin"})) return "roleOwner";
  if (anyHolds(codes, {"mechanic"})) return "roleMechanic";
  // A membership that may only look is no manager of the fleet.
  if (anyHolds(codes, {"viewer", "readonly", "read_only", "read-only"}) || readsOnly(membership.permissions))
    return "roleReadOnly";
  return "roleManager";
}

}  // namespace app
