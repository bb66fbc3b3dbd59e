#pragma once

#include <async/cancelled_error.h>
#include <async/lifetime.h>
#include <async/task.h>
#include <state/widget_ref.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "components/ops_sheet.h"
#include "components/view_slot.h"
#include "data/admin/admin_repository.h"
#include "data/admin/admin_user.h"

namespace app {

// One user's details in the organisation and, for a caller who manages users, what may
// be changed within the caller's rights: the membership's status, the account-wide
// status (platform administrators only) and the roles. Widget names: user-sheet,
// member-status-<status>, user-status-<status>, held-locked-<code>, user-role-<code>,
// user-save-roles, user-lock-note; the confirmation's button confirm.
class UserSheet : public OpsSheet {
 public:
  using OnChanged = std::function<fw::Task<void>()>;
  using Change = std::function<fw::Task<void>(std::shared_ptr<AdminRepository>, fw::Cancellable)>;

  // The container must outlive the sheet.
  UserSheet(fw::ProviderContainer& container, std::string orgId, AdminUser user, OnChanged changed);

  static constexpr std::size_t kMaxRoles = 10;

 private:
  void build();
  void buildManager(Gtk::Box& column, const std::string& language);
  void buildRoleEditor(Gtk::Box& column, const std::string& language, const std::vector<std::string>& held);
  void statusButton(Gtk::Box& row, const std::string& key, const std::string& label, const std::string& question,
                    Change change);
  void toggleRole(const std::string& code);
  static fw::Task<void> confirmThen(UserSheet* self, fw::LifetimeToken alive, std::string message, Change change);
  static fw::Task<void> run(UserSheet* self, fw::LifetimeToken alive, Change change, std::string successKey);

  fw::ProviderContainer& container_;
  std::string orgId_;
  AdminUser user_;
  OnChanged changed_;
  std::optional<std::vector<std::string>> roles_;  // kept in the order chosen
  bool busy_ = false;
  std::string language_ = "en";
  ViewSlot content_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
