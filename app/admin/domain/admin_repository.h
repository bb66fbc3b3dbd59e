#pragma once

#include <async/task.h>

#include <string>
#include <vector>

#include "admin/domain/access_request_page.h"
#include "admin/domain/admin_user.h"
#include "admin/domain/invitation.h"
#include "admin/domain/permission_group.h"
#include "admin/domain/role_def.h"
#include "admin/domain/users_query.h"

namespace app {

// The people administration's gateway to the backend. There is no offline path: every
// operation needs the server. Failures of the transport or an error status arrive as
// ApiFailure; answers of an unexpected shape read as empty lists and defaults.
class AdminRepository {
 public:
  virtual ~AdminRepository() = default;

  virtual fw::Task<std::vector<PermissionGroup>> permissionCatalog() = 0;
  virtual fw::Task<std::vector<RoleDef>> listRoles(std::string orgId) = 0;
  virtual fw::Task<std::vector<RoleDef>> listAssignableRoles(std::string orgId) = 0;
  virtual fw::Task<std::vector<Invitation>> listInvitations(std::string orgId) = 0;
  virtual fw::Task<Invitation> invite(std::string email, std::string orgId, std::string roleCode) = 0;
  virtual fw::Task<void> revokeInvitation(std::string invitationId) = 0;
  virtual fw::Task<std::vector<AdminUser>> listUsers(UsersQuery query) = 0;
  // The role codes the user holds afterwards.
  virtual fw::Task<std::vector<std::string>> assignRoles(std::string userId, std::string orgId,
                                                         std::vector<std::string> roleCodes) = 0;
  // Account-wide: "active", "suspended" or "deactivated".
  virtual fw::Task<void> setUserStatus(std::string userId, std::string status) = 0;
  // In one organisation only: "active" or "suspended".
  virtual fw::Task<void> setMemberStatus(std::string orgId, std::string userId, std::string status) = 0;
  virtual fw::Task<AccessRequestPage> listAccessRequests(std::string status) = 0;
  // The id of the approved person's user account; empty when the answer names none.
  virtual fw::Task<std::string> approveAccessRequest(std::string requestId, std::string orgId, bool reactivate,
                                                     std::vector<std::string> roleIds) = 0;
  virtual fw::Task<void> rejectAccessRequest(std::string requestId, std::string note) = 0;
};

}  // namespace app
