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

}  // namespace

std::string orgRoleKey(const OrgMembership& membership) {
  std::vector<std::string> codes{fw::lowerCasedText(membership.role)};
  for (const auto& role : membership.roles) codes.push_back(fw::lowerCasedText(role));
  if (anyHolds(codes, {"owner", "admin"})) return "roleOwner";
  if (anyHolds(codes, {"mechanic"})) return "roleMechanic";
  return "roleManager";
}

}  // namespace app
