/*
 * Decides one access request in steps: the ask step leads either to the decline reason or to the
 * choice of jobs. step_ says which page build draws, and selected_, reactivate_, busy_ and reason_
 * carry the input from one drawing to the next. Sending runs in static coroutines that take the
 * sheet and its lifetime token, and they test the token after an await before touching the sheet.
 * A failure clears busy_ and redraws; a success refreshes the request lists and closes the sheet,
 * and an approval may then open the driver link sheet over the opener.
 */
#include "features/admin/access_review_sheet.h"

#include <async/spawn.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/label.h>
#include <log/debug_log.h>
#include <ui/action_button.h>
#include <ui/chip.h>
#include <ui/lucide.h>
#include <ui/progress_line.h>
#include <ui/snack_bar_host.h>

#include <text/filled_text.h>
#include <algorithm>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/ops_field.h"
#include "components/ops_palette.h"
#include "components/show_ops_sheet.h"
#include "data/admin/admin_policy.h"
#include "data/admin/admin_providers.h"
#include "data/orgs/org_providers.h"
#include "features/admin/admin_dialogs.h"
#include "features/admin/admin_glyphs.h"
#include "features/admin/admin_widgets.h"
#include "features/admin/driver_link_sheet.h"
#include "features/admin/role_group_heading.h"
#include "text/trimmed_text.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "access review: ";
constexpr fw::ui::Color kGreen = fw::ui::Color::rgb(0x16A34A);
constexpr fw::ui::Color kRed = fw::ui::Color::rgb(0xDC3545);

// Lets a sheet's closing be spawned as a Task<void>; its result is dropped.
fw::Task<void> waitClosed(fw::Task<std::any> closing) { co_await std::move(closing); }

// A large filled button in `colour`; no action means disabled.
fw::ui::ActionButton& bigButton(fw::ui::Color colour, char32_t glyph, const std::string& key, const std::string& text,
                                std::function<void()> action) {
  auto& button = *Gtk::make_managed<fw::ui::ActionButton>(text, fw::ui::ActionButton::Kind::filled, glyph);
  button.set_name(key);
  // The theme's background image would be painted over the colour, so it is switched off.
  applyFixedStyle(button, "* { background-image: none; background-color: " + colour.css() +
                              "; color: white; min-height: 48px; font-size: 16px; }");
  button.set_sensitive(static_cast<bool>(action));
  if (action) button.signal_clicked().connect(std::move(action));
  return button;
}

std::string joined(const std::vector<RoleDef>& roles, const std::string& language) {
  std::string result;
  for (const auto& role : roles) {
    // The separator is written once there is text before it: A and B give "A, B", and Arabic uses
    // its own comma.
    if (!result.empty()) result += language == "ar" ? "، " : ", ";
    result += role.label(language);
  }
  return result;
}

// Null means that the code has no text of its own and the caller uses the general failure text. A
// missing code equals none of the literals and so gives null too.
const char* approvalFailureKey(const std::optional<std::string>& code) {
  if (code == "suspended_account") return "accessSuspended";
  if (code == "suspended_admin_only") return "accessSuspendedAdmin";
  if (code == "not_your_job") return "accessNotYourJob";
  return nullptr;
}

}  // namespace

// Leaves out platform_admin, so this sheet shows no chip for it and its id cannot enter selected_.
std::vector<RoleDef> AccessReviewSheet::offered(const std::vector<RoleDef>& roles) {
  std::vector<RoleDef> result;
  std::copy_if(roles.begin(), roles.end(), std::back_inserter(result),
               [](const RoleDef& role) { return role.code != "platform_admin"; });
  return result;
}

// The base class is initialised before the members, so the title is read from `request` before it
// is moved into request_.
AccessReviewSheet::AccessReviewSheet(fw::ProviderContainer& container, std::string orgId, AccessRequest request,
                                     std::optional<std::vector<RoleDef>> roles, Gtk::Widget& opener,
                                     fw::LifetimeToken openerAlive)
    : OpsSheet(container, request.title(), {}),
      container_(container),
      orgId_(std::move(orgId)),
      request_(std::move(request)),
      roles_(std::move(roles)),
      opener_(opener),
      openerAlive_(std::move(openerAlive)),
      reason_("access-reason", {}),
      ref_(container, [this] { build(); }) {
  reason_.set_name("access-reason");
  reason_.setMaxLength(300);
  addChild(content_);
  content_.show();
  ref_.rebuild();
}

void AccessReviewSheet::build() {
  language_ = ref_.watch(localeProvider);
  // The reason field is one member widget reused by every drawing. A GTK widget has a single
  // parent, so it must leave the old column before it can be packed again, and its text survives
  // the redraw.
  if (auto* parent = reason_.get_parent()) parent->remove(reason_);
  switch (step_) {
    case Step::ask:
      return buildAsk(language_);
    case Step::decline:
      return buildDecline(language_);
    case Step::job:
      return buildJob(language_);
  }
}

void AccessReviewSheet::buildAsk(const std::string& language) {
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  column.pack_start(*Gtk::make_managed<OpsField>(tr("usersEmail", language), request_.email), Gtk::PACK_SHRINK);
  column.pack_start(admin_widgets::wrappedText(tr("accessBelongs", language)), Gtk::PACK_SHRINK);
  column.pack_start(bigButton(kGreen, fw::ui::lucide::check, "access-yes", tr("accessYes", language),
                              [this] {
                                step_ = Step::job;
                                build();
                              }),
                    Gtk::PACK_SHRINK);
  column.pack_start(bigButton(kRed, admin_glyphs::ban, "access-no", tr("accessNo", language),
                              [this] {
                                // Fills in a ready reason that can be sent as it is or edited. It
                                // is set before the step changes, so the decline page opens with
                                // it.
                                reason_.setText(tr("accessNotOurs", language_));
                                step_ = Step::decline;
                                build();
                              }),
                    Gtk::PACK_SHRINK);
  content_.display(column, false);
}

void AccessReviewSheet::buildDecline(const std::string& language) {
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  column.pack_start(*Gtk::make_managed<OpsField>(tr("usersEmail", language), request_.email), Gtk::PACK_SHRINK);
  reason_.setLabel(tr("accessReason", language));
  column.pack_start(reason_, Gtk::PACK_SHRINK);
  std::function<void()> action;
  // While a request is out the action stays empty, which disables the button and prevents a second
  // sending.
  if (!busy_) action = [this] { decline(); };
  column.pack_start(bigButton(kRed, admin_glyphs::ban, "access-decline", tr("accessDecline", language), action),
                    Gtk::PACK_SHRINK);
  content_.display(column, false);
}

void AccessReviewSheet::buildJob(const std::string& language) {
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  auto& heading = admin_widgets::wrappedText(tr("accessJob", language));
  applyFixedStyle(heading, "* { font-weight: 700; font-size: 16px; }");
  column.pack_start(heading, Gtk::PACK_SHRINK);
  // The box appears only after an approval was refused with "suspended_account", because approve
  // sets suspended_ from that code.
  if (suspended_) {
    auto& box = *Gtk::make_managed<Gtk::CheckButton>(tr("accessReactivate", language));
    box.set_name("access-reactivate");
    box.set_active(reactivate_);
    // Capturing the box by reference is sound because the handler belongs to the box's own signal.
    // The choice is kept in reactivate_ so that it outlives the redraw.
    box.signal_toggled().connect([this, &box] { reactivate_ = box.get_active(); });
    column.pack_start(box, Gtk::PACK_SHRINK);
  }
  // Roles that came with the request are used as they are. Without them the provider is watched,
  // so the page is drawn again when its roles arrive.
  const auto roles =
      roles_ ? fw::AsyncValue<std::vector<RoleDef>>::data(*roles_) : ref_.watch(assignableRolesProvider(orgId_));
  if (roles.hasError()) {
    column.pack_start(admin_widgets::wrappedText(tr("usersRolesUnavailable", language), true), Gtk::PACK_SHRINK);
  } else if (!roles.hasValue()) {
    column.pack_start(*Gtk::make_managed<fw::ui::ProgressLine>(), Gtk::PACK_SHRINK);
  } else {
    buildJobChoices(column, roles.requireValue(), language);
  }
  content_.display(column, false);
}

void AccessReviewSheet::buildJobChoices(Gtk::Box& column, const std::vector<RoleDef>& roles,
                                        const std::string& language) {
  column.pack_start(admin_widgets::wrappedText(tr("accessJobsHint", language), true), Gtk::PACK_SHRINK);
  // The roles are filtered before they are grouped, so a group is made only from roles that may be
  // offered.
  for (const auto& group : groupRolesByApp(offered(roles))) {
    column.pack_start(roleGroupHeading(group.kind, language), Gtk::PACK_SHRINK);
    auto& chips = admin_widgets::chipFlow();
    for (const auto& role : group.roles) {
      auto& chip = *Gtk::make_managed<fw::ui::Chip>(role.label(language));
      chip.set_name("access-role-" + role.code);
      // The choice is looked up by role id, since the chips themselves are replaced at each
      // drawing.
      chip.setSelected(selected_.count(role.id) > 0);
      chip.set_sensitive(!busy_);
      chip.signal_toggled().connect([this, id = role.id] { toggle(id); });
      chips.add(chip);
    }
    column.pack_start(chips, Gtk::PACK_SHRINK);
  }
  std::string label = tr("accessApprove", language);
  // The number of chosen roles follows the label: two give " (2)", none leaves it plain.
  if (!selected_.empty()) label += " (" + std::to_string(selected_.size()) + ")";
  std::function<void()> action;
  // With no role chosen the button stays disabled, so an approval carries at least one role.
  if (!busy_ && !selected_.empty()) {
    // `roles` refers to a value that ends with buildJob, so the handler needs its own copy.
    action = [this, roles, language] {
      std::vector<RoleDef> picked;
      // Walking the role list keeps its order for the question, instead of the order of the ids in
      // selected_.
      for (const auto& role : roles) {
        if (selected_.count(role.id)) picked.push_back(role);
      }
      fw::spawn(confirmJobs(this, lifetime_.token(), std::move(picked), language), "access review: ");
    };
  }
  column.pack_start(bigButton(kGreen, fw::ui::lucide::check, "access-approve-jobs", label, action), Gtk::PACK_SHRINK);
}

void AccessReviewSheet::toggle(const std::string& roleId) {
  // erase gives 0 when the id was not chosen, and only then is it added; a second press undoes the
  // first.
  if (!selected_.erase(roleId)) selected_.insert(roleId);
  fw::postToMain([this, alive = lifetime_.token()] {
    if (alive) build();  // not from inside the chip's own handler: the chip is replaced
  });
}

void AccessReviewSheet::message(const std::string& value) {
  // Without a message bar around the sheet the text is dropped silently.
  if (auto* bar = admin_dialogs::messageBarOf(*this)) bar->showMessage(value);
}

// `picked` only words the question; approve takes the ids to send from selected_.
fw::Task<void> AccessReviewSheet::confirmJobs(AccessReviewSheet* self, fw::LifetimeToken alive,
                                              std::vector<RoleDef> picked, std::string language) {
  // The server has already refused this account as suspended, so nothing is sent again until the
  // reactivation box is ticked.
  if (self->suspended_ && !self->reactivate_) {
    self->message(tr("accessSuspended", language));
    co_return;
  }
  if (picked.empty()) co_return;
  const std::string question =
      fw::filled(fw::filled(tr("accessConfirmJob", language), "{name}", self->request_.title()), "{job}",
                 joined(picked, language));
  fw::Task<bool> asked =
      admin_dialogs::confirm(*self, question, tr("cancel", language), tr("accessApprove", language), "access-approve");
  const bool approved = co_await std::move(asked);
  // The sheet may have been closed while the question was open, so the token is tested before
  // approve uses `self`.
  if (!approved || !alive) co_return;
  fw::Task<void> approval = approve(self, alive);
  co_await std::move(approval);
}

// Tells whether the link sheet should follow an approval: the caller must be allowed to manage
// users and a chosen role must have the code "driver". The roles come from the same source as in
// buildJob; if they are not loaded the list is empty and the answer is false.
bool AccessReviewSheet::pickedDriverRole() {
  // Read once and not watched, because this runs after an answer and not while drawing.
  const bool manager =
      container_.read(callerIsPlatformAdminProvider) || container_.read(hasOrgPermissionProvider("users.manage"));
  if (!manager) return false;
  std::vector<RoleDef> roles;
  if (roles_) {
    roles = *roles_;
  } else if (auto loaded = container_.read(assignableRolesProvider(orgId_)).valueOrNull()) {
    roles = *loaded;
  }
  return std::any_of(roles.begin(), roles.end(),
                     [this](const RoleDef& role) { return role.code == "driver" && selected_.count(role.id); });
}

void AccessReviewSheet::refreshQueues() {
  // A decision moves a request from one list to another, so all three are dropped. The names have
  // to match AccessRequestsTab::kStatuses, which are the keys the tab watches.
  for (const char* status : {"pending", "approved", "rejected"})
    container_.invalidate(adminAccessRequestsProvider(status));
}

// Sends the approval with the chosen role ids. The result is judged by userId: it stays empty on a
// failure, and the sheet then remains open with its choices.
fw::Task<void> AccessReviewSheet::approve(AccessReviewSheet* self, fw::LifetimeToken alive) {
  // The bar and the container are fetched now because they are still needed when the sheet may be
  // gone.
  fw::ui::SnackBarHost* bar = admin_dialogs::messageBarOf(*self);
  fw::ProviderContainer* container = &self->container_;
  // Set before build, so the chips and the approve button are drawn disabled while the request is
  // out.
  self->busy_ = true;
  self->build();
  const std::vector<std::string> ids(self->selected_.begin(), self->selected_.end());  // ascending
  std::string failure;
  std::optional<std::string> userId;
  try {
    auto repository = container->read(adminRepositoryProvider);
    // The request carries the cancellable of the sheet's lifetime, which ties it to the sheet.
    fw::Task<std::string> approval =
        repository->approveAccessRequest(self->request_.id, self->orgId_, self->reactivate_, ids, alive.cancellable());
    userId = co_await std::move(approval);
  } catch (const ApiFailure& error) {
    fw::debugLog(kLogPrefix, std::string("the approval was refused: ") + error.what());
    // The log line above needs no sheet; everything after this test does.
    if (!alive) co_return;
    // Follows the latest refusal, so a later one with another code hides the reactivation box
    // again.
    self->suspended_ = error.error() == "suspended_account";
    const char* key = approvalFailureKey(error.error());
    failure = key ? tr(key, self->language_)
                  : failureText(self->language_, std::make_exception_ptr(error), "usersSaveFailed");
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the approval failed", std::current_exception());
    if (!alive) co_return;
    failure = failureText(self->language_, std::current_exception(), "usersSaveFailed");
  }
  if (!alive) co_return;
  if (!userId) {
    // Cleared before build, otherwise the controls would be drawn disabled and no new try would be
    // possible.
    self->busy_ = false;
    self->build();
    if (bar) bar->showMessage(failure);
    co_return;
  }
  self->refreshQueues();
  // Asked while the sheet still exists, because it reads selected_ and roles_.
  const bool linkDriver = self->pickedDriverRole();
  const std::string language = self->language_;
  // The answer gives only the user's id; the other fields come from the request, with the display
  // name as first name.
  AdminUser user;
  user.id = *userId;
  user.email = self->request_.email;
  user.firstName = self->request_.displayName;
  const std::string orgId = self->orgId_;
  // The opener, its token, the language and the organisation are copied out first, since `self`
  // must not be used once the sheet is closed.
  Gtk::Widget* opener = &self->opener_;
  fw::LifetimeToken openerAlive = self->openerAlive_;
  admin_dialogs::closeEnclosing(*self);
  if (bar) bar->showMessage(tr("accessApproved", language));
  // The token is tested before the opener pointer is followed. A tab that is gone or not on screen
  // gets no further sheet; the approval itself stands.
  if (!linkDriver || !openerAlive || !opener->get_mapped()) co_return;
  auto& link = *Gtk::make_managed<DriverLinkSheet>(*container, orgId, user);
  fw::spawn(waitClosed(showOpsSheet(*opener, link)), "worker link: ");
}

void AccessReviewSheet::decline() {
  const std::string note = fw::trimmedText(reason_.text().raw());
  // Counts characters and not bytes: two Arabic letters take four bytes in UTF-8 but are still too
  // short. Trimming first keeps blanks from counting.
  if (g_utf8_strlen(note.c_str(), -1) < 3) return message(tr("accessReasonNeeded", language_));
  fw::spawn(runDecline(this, lifetime_.token(), note), "access review: ");
}

// Sends the refusal along the same path as approve: lock the controls, await, test the token, then
// either unlock or close.
fw::Task<void> AccessReviewSheet::runDecline(AccessReviewSheet* self, fw::LifetimeToken alive, std::string note) {
  fw::ui::SnackBarHost* bar = admin_dialogs::messageBarOf(*self);
  // Copied because the last message is shown after the sheet has been closed.
  const std::string language = self->language_;
  self->busy_ = true;
  self->build();
  std::exception_ptr failure;
  try {
    auto repository = self->container_.read(adminRepositoryProvider);
    fw::Task<void> rejection = repository->rejectAccessRequest(self->request_.id, note, alive.cancellable());
    co_await std::move(rejection);
  } catch (...) {
    // The exception is kept so that it can be shown after the handler, once the token has been
    // tested.
    failure = std::current_exception();
    logUnlessCancelled(kLogPrefix, "the request was not declined", failure);
  }
  if (!alive) co_return;
  if (failure) {
    self->busy_ = false;
    // The redraw keeps the typed reason, so the user can press the button again.
    self->build();
    if (bar) bar->showMessage(failureText(language, failure, "usersSaveFailed"));
    co_return;
  }
  // Comes before closing because it needs the sheet's container reference.
  self->refreshQueues();
  admin_dialogs::closeEnclosing(*self);
  if (bar) bar->showMessage(tr("accessRejected", language));
}

}  // namespace app
