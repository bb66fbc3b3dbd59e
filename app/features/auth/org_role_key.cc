#include "features/auth/org_role_key.h"

#include <glib.h>

#include <memory>
#include <vector>

namespace app {

namespace {

std::string lowered(const std::string& text) {
  std::unique_ptr<char, decltype(&g_free)> folded(g_utf8_strdown(text.c_str(), -1), &g_free);
  return folded ? std::string(folded.get()) : text;
}

bool anyHolds(const std::vector<std::string>& codes, std::initializer_list<const char*> parts) {
  for (const auto& code : codes)
    for (const char* part : parts)
      if (code.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace

std::string orgRoleKey(const OrgMembership& membership) {
  std::vector<std::string> codes{lowered(membership.role)};
  for (const auto& role : membership.roles) codes.push_back(lowered(role));
  if (anyHolds(codes, {"owner", "admin"})) return "roleOwner";
  if (anyHolds(codes, {"mechanic"})) return "roleMechanic";
  return "roleManager";
}

}  // namespace app
