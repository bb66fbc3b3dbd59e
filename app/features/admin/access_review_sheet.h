#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <state/widget_ref.h>
#include <ui/text_field.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "components/ops_sheet.h"
#include "components/view_slot.h"
#include "data/admin/access_request.h"
#include "data/admin/role_def.h"

namespace app {

// The review of one access request, one step at a time: does the person belong to the
// company; then either their jobs and the approval, or a reason and the refusal. After an
// approval with the driver role by a reviewer who manages users, the worker link sheet
// opens over `opener`. Widget names: access-yes, access-no, access-reason, access-decline,
// access-reactivate, access-role-<code>, access-approve-jobs; the confirmation's button
// access-approve.
class AccessReviewSheet : public OpsSheet {
 public:
  enum class Step { ask, job, decline };

  // The container must outlive the sheet; `opener` is used only while `openerAlive` holds.
  AccessReviewSheet(fw::ProviderContainer& container, std::string orgId, AccessRequest request,
                    std::optional<std::vector<RoleDef>> roles, Gtk::Widget& opener, fw::LifetimeToken openerAlive);

  Step step() const { return step_; }

  // The roles offered: all but "platform_admin".
  static std::vector<RoleDef> offered(const std::vector<RoleDef>& roles);

 private:
  void build();
  void buildAsk(const std::string& language);
  void buildDecline(const std::string& language);
  void buildJob(const std::string& language);
  void buildJobChoices(Gtk::Box& column, const std::vector<RoleDef>& roles, const std::string& language);
  void toggle(const std::string& roleId);
  void decline();
  bool pickedDriverRole();
  void refreshQueues();
  void message(const std::string& text);
  static fw::Task<void> confirmJobs(AccessReviewSheet* self, fw::LifetimeToken alive, std::vector<RoleDef> picked,
                                    std::string language);
  static fw::Task<void> approve(AccessReviewSheet* self, fw::LifetimeToken alive);
  static fw::Task<void> runDecline(AccessReviewSheet* self, fw::LifetimeToken alive, std::string note);

  fw::ProviderContainer& container_;
  std::string orgId_;
  AccessRequest request_;
  std::optional<std::vector<RoleDef>> roles_;
  Gtk::Widget& opener_;
  fw::LifetimeToken openerAlive_;
  Step step_ = Step::ask;
  std::set<std::string> selected_;
  bool busy_ = false;
  bool suspended_ = false;
  bool reactivate_ = false;
  std::string language_ = "en";
  ViewSlot content_;
  fw::ui::TextField reason_;  // after content_, so that it goes first
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
