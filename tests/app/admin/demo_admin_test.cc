// The demonstration backend's people administration as the screens read it: every role a
// member holds or an invitation offers is a listed role, every permission of a role is in
// the permission groups, and an administrator's role cannot be handed out.
#include <async/run_sync.h>
#include <gtest/gtest.h>
#include <http/http_client.h>

#include <algorithm>
#include <set>
#include <string>

#include "data/admin/admin_user.h"
#include "data/admin/invitation.h"
#include "data/admin/permission_group.h"
#include "data/admin/role_def.h"
#include "demo_admin.h"
#include "json/json_lists.h"
#include "support/loopback_server.h"

namespace {

using fw::Json;

// Fetches one list from the demonstration server and builds each row with T::fromJson, so the data
// is checked as the app's own models read it. `key` names the field of the answer that holds the
// list, such as "groups" for /permissions.
template <class T>
std::vector<T> rows(testsupport::LoopbackServer& server, const std::string& path, const char* key) {
  fw::HttpClient client(fw::BaseOptions{.baseUrl = server.url("/api/v1")});
  const Json body = fw::runSync(client.fetch(fw::HttpRequest::get(path, {{"orgId", "o-demo"}}))).json();
  std::vector<T> read;
  for (const Json& row : fw::json::listOfObjects(body, key)) read.push_back(T::fromJson(row));
  return read;
}

}  // namespace

// The order matters: permission codes are collected first, then the roles are checked against
// them, and the role codes gathered on the way serve to check members and invitations.
TEST(DemoAdmin, MembersInvitationsAndRolesNameOnlyListedRolesAndPermissions) {
  testsupport::LoopbackServer server;
  demo::addAdmin(server, "/api/v1");
  std::set<std::string> roleCodes;
  std::set<std::string> permissionCodes;
  for (const auto& group : rows<app::PermissionGroup>(server, "/permissions", "groups"))
    for (const auto& permission : group.permissions) permissionCodes.insert(permission.code);
  const auto roles = rows<app::RoleDef>(server, "/roles", "roles");
  // An empty list would let the loop below pass without checking anything; the users have the same
  // guard.
  ASSERT_FALSE(roles.empty());
  for (const auto& role : roles) {
    roleCodes.insert(role.code);
    for (const auto& permission : role.permissions) EXPECT_TRUE(permissionCodes.count(permission)) << permission;
  }
  const auto users = rows<app::AdminUser>(server, "/users", "users");
  ASSERT_FALSE(users.empty());
  for (const auto& user : users)
    for (const auto& membership : user.memberships)
      for (const auto& role : membership.roles) EXPECT_TRUE(roleCodes.count(role)) << user.email << " " << role;
  // Having no invitations at all is accepted, unlike having no roles or users.
  for (const auto& invitation : rows<app::Invitation>(server, "/invitations", "invitations"))
    EXPECT_TRUE(roleCodes.count(invitation.roleCode)) << invitation.email;
  const auto assignable = rows<app::RoleDef>(server, "/roles/assignable", "roles");
  // Needed because none_of is true for an empty range.
  EXPECT_FALSE(assignable.empty());
  EXPECT_TRUE(
      std::none_of(assignable.begin(), assignable.end(), [](const auto& role) { return role.code == "admin"; }));
}
