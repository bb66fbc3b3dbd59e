/*
 * Carries out the role, invitation, user and access-request operations of AdminRepository through
 * a KavriApi client. Every operation takes its text arguments by value and hands back an fw::Task
 * that delivers the result. The client pointer is the one field, so the class imposes no order
 * between calls.
 */
#pragma once

#include <async/cancelled_error.h>

#include <memory>

#include "data/admin/admin_repository.h"

namespace app {

// A forward declaration is enough here because shared_ptr may hold an incomplete type; code that
// calls the client needs the full definition.
class KavriApi;

// The administration requests over the REST API client. It keeps no cache and no state. Ids
// go into paths as single encoded segments; an empty, "." or ".." id fails the task with
// std::invalid_argument before anything is sent.
class RestAdminRepository final : public AdminRepository {
 public:
  explicit RestAdminRepository(std::shared_ptr<KavriApi> api);

  // C++ picks default arguments by the static type of the object, so the defaults here must stay
  // equal to those in AdminRepository.
  fw::Task<std::vector<PermissionGroup>> permissionCatalog(fw::Cancellable cancellable = {}) override;
  fw::Task<std::vector<RoleDef>> listRoles(std::string orgId, fw::Cancellable cancellable = {}) override;
  fw::Task<std::vector<RoleDef>> listAssignableRoles(std::string orgId, fw::Cancellable cancellable = {}) override;
  fw::Task<std::vector<Invitation>> listInvitations(std::string orgId, fw::Cancellable cancellable = {}) override;
  fw::Task<Invitation> invite(std::string email, std::string orgId, std::string roleCode,
                              fw::Cancellable cancellable = {}) override;
  fw::Task<void> revokeInvitation(std::string invitationId, fw::Cancellable cancellable = {}) override;
  fw::Task<std::vector<AdminUser>> listUsers(UsersQuery query, fw::Cancellable cancellable = {}) override;
  // Takes role codes and the user first, while approveAccessRequest takes role ids and
  // setMemberStatus the organisation first. All are plain strings, so the compiler does not notice
  // a swap.
  fw::Task<std::vector<std::string>> assignRoles(std::string userId, std::string orgId,
                                                 std::vector<std::string> roleCodes,
                                                 fw::Cancellable cancellable = {}) override;
  fw::Task<void> setUserStatus(std::string userId, std::string status, fw::Cancellable cancellable = {}) override;
  fw::Task<void> setMemberStatus(std::string orgId, std::string userId, std::string status,
                                 fw::Cancellable cancellable = {}) override;
  fw::Task<AccessRequestPage> listAccessRequests(std::string status, fw::Cancellable cancellable = {}) override;
  fw::Task<std::string> approveAccessRequest(std::string requestId, std::string orgId, bool reactivate,
                                             std::vector<std::string> roleIds,
                                             fw::Cancellable cancellable = {}) override;
  fw::Task<void> rejectAccessRequest(std::string requestId, std::string note,
                                     fw::Cancellable cancellable = {}) override;

 private:
  std::shared_ptr<KavriApi> api_;
};

}  // namespace app
