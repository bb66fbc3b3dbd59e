#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>

#include <string>
#include <vector>

#include "data/admin/access_request_page.h"
#include "data/admin/admin_user.h"
#include "data/admin/invitation.h"
#include "data/admin/permission_group.h"
#include "data/admin/role_def.h"
#include "data/admin/users_query.h"

namespace app {

// The people administration's gateway to the backend. There is no offline path: every
// operation needs the server. Failures of the transport or an error status arrive as
// ApiFailure; answers of an unexpected shape read as empty lists and defaults. Each request
// ends in flight with fw::CancelledError when its cancellable is cancelled.
class AdminRepository {
 public:
  virtual ~AdminRepository() = default;

  virtual fw::Task<std::vector<PermissionGroup>> permissionCatalog(fw::Cancellable cancellable = {}) = 0;
  virtual fw::Task<std::vector<RoleDef>> listRoles(std::string orgId, fw::Cancellable cancellable = {}) = 0;
  virtual fw::Task<std::vector<RoleDef>> listAssignableRoles(std::string orgId, fw::Cancellable cancellable = {}) = 0;
  virtual fw::Task<std::vector<Invitation>> listInvitations(std::string orgId, fw::Cancellable cancellable = {}) = 0;
  virtual fw::Task<Invitation> invite(std::string email, std::string orgId, std::string roleCode,
                                      fw::Cancellable cancellable = {}) = 0;
  virtual fw::Task<void> revokeInvitation(std::string invitationId, fw::Cancellable cancellable = {}) = 0;
  virtual fw::Task<std::vector<AdminUser>> listUsers(UsersQuery query, fw::Cancellable cancellable = {}) = 0;
  // The role codes the user holds afterwards.
  virtual fw::Task<std::vector<std::string>> assignRoles(std::string userId, std::string orgId,
                                                         std::vector<std::string> roleCodes,
                                                         fw::Cancellable cancellable = {}) = 0;
  // Account-wide: "active", "suspended" or "deactivated".
  virtual fw::Task<void> setUserStatus(std::string userId, std::string status, fw::Cancellable cancellable = {}) = 0;
  // In one organisation only: "active" or "suspended".
  virtual fw::Task<void> setMemberStatus(std::string orgId, std::string userId, std::string status,
                                         fw::Cancellable cancellable = {}) = 0;
  virtual fw::Task<AccessRequestPage> listAccessRequests(std::string status, fw::Cancellable cancellable = {}) = 0;
  // The id of the approved person's user account; empty when the answer names none.
  virtual fw::Task<std::string> approveAccessRequest(std::string requestId, std::string orgId, bool reactivate,
                                                     std::vector<std::string> roleIds,
                                                     fw::Cancellable cancellable = {}) = 0;
  virtual fw::Task<void> rejectAccessRequest(std::string requestId, std::string note,
                                             fw::Cancellable cancellable = {}) = 0;
};

}  // namespace app
