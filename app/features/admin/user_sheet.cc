/*
 * Shows one user and runs the changes a caller may make to them. build() redraws the whole content
 * from user_, which stays as it was when the sheet opened, and from the watched providers;
 * buildManager() and buildRoleEditor() add the controls. A status button goes through
 * confirmThen() to run(), while saving roles goes straight to run(). run() carries out the Change
 * it is given, lets the OnChanged callback reload, then closes the sheet. Meanwhile busy_ disables
 * the controls, and roles_ holds the unsaved selection across redraws.
 */
#include "features/admin/user_sheet.h"

#include <async/spawn.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/label.h>
#include <ui/action_button.h>
#include <ui/chip.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/progress_line.h>
#include <ui/snack_bar_host.h>

#include <algorithm>
#include <set>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "base/time/rtl_text.h"
#include "components/busy_button.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/forbidden_error.h"
#include "components/ops_field.h"
#include "components/ops_palette.h"
#include "data/admin/admin_policy.h"
#include "data/admin/admin_providers.h"
#include "data/admin/role_labels.h"
#include "data/auth/auth_provider.h"
#include "data/orgs/org_providers.h"
#include "features/admin/admin_dialogs.h"
#include "features/admin/admin_widgets.h"
#include "features/admin/driver_link_tile.h"
#include "features/admin/role_group_heading.h"

namespace app {

namespace {

using Roles = std::vector<RoleDef>;

Gtk::Label& heading(const std::string& text) {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_xalign(0.0f);
  applyFixedStyle(label, "* { font-weight: 700; padding-top: 8px; }");
  return label;
}

// No default label, so a compiler that checks switches can report a new TargetLock value.
// roleAboveCaller leaves through the final return, which also gives the function a result for a
// value outside the enumerators.
const char* lockKey(TargetLock lock) {
  switch (lock) {
    case TargetLock::self:
      return "usersLockedSelf";
    case TargetLock::platformAdmin:
      return "usersLockedPlatform";
    case TargetLock::roleAboveCaller:
      break;
  }
  return "usersLockedRole";
}

// Gives the text key of the action that leads to a status, not of the status itself: "suspended"
// yields the label for suspending. Any value besides the first two counts as deactivation.
const char* accountStatusKey(const std::string& status) {
  if (status == "active") return "usersAccountActivate";
  if (status == "suspended") return "usersAccountSuspend";
  return "usersAccountDeactivate";
}

// The answer (the codes now held) is not used: the reloaded list shows the result.
fw::Task<void> assignOnly(std::shared_ptr<AdminRepository> repository, std::string userId, std::string orgId,
                          std::vector<std::string> codes, fw::Cancellable cancellable) {
  // Change wants a task without a result, so this coroutine wraps the one that returns codes. Its
  // parameters are taken by value so that the coroutine's frame owns them, whatever becomes of the
  // closure that called it.
  fw::Task<std::vector<std::string>> sent =
      repository->assignRoles(std::move(userId), std::move(orgId), std::move(codes), std::move(cancellable));
  co_await std::move(sent);
}

bool contains(const std::vector<std::string>& codes, const std::string& code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

}  // namespace

// The base class is initialised before the members, so displayName() is read before user is moved
// into user_. The first build runs from the constructor's body, when content_, ref_ and lifetime_
// all exist, since build() and the handlers it connects use them.
UserSheet::UserSheet(fw::ProviderContainer& container, std::string orgId, AdminUser user, OnChanged changed)
    : OpsSheet(container, user.displayName(), {}),
      container_(container),
      orgId_(std::move(orgId)),
      user_(std::move(user)),
      changed_(std::move(changed)),
      ref_(container, [this] { build(); }) {
  set_name("user-sheet");
  addChild(content_);
  content_.show();
  ref_.rebuild();
}

void UserSheet::build() {
  // Kept in a member because confirmThen() and run() need the language outside a build.
  language_ = ref_.watch(localeProvider);
  const std::string zone = ref_.watch(orgTimezoneProvider);
  const auto labels = ref_.watch(roleLabelSourceProvider(orgId_));
  const bool manager = ref_.watch(hasOrgPermissionProvider("users.manage"));
  const AdminMembership* membership = user_.membershipIn(orgId_);
  // A user without a membership in this organisation is shown as active; buildManager() uses the
  // same fallback, so the status shown and the button offered agree.
  const std::string memberStatus = membership ? membership->status : "active";

  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  auto field = [&column](const std::string& label, const std::optional<std::string>& value) {
    column.pack_start(*Gtk::make_managed<OpsField>(label, value), Gtk::PACK_SHRINK);
  };
  field(tr("usersEmail", language_), user_.email);
  // A phone number and a date are read left to right even inside Arabic, where the bidi
  // algorithm would otherwise turn "+213 555 10 20 30" into "30 20 10 555 213+".
  field(tr("usersPhone", language_),
        user_.phone ? std::optional<std::string>(isolateLeftToRight(*user_.phone)) : std::nullopt);
  field(tr("usersStatus", language_), accountStatusLabel(language_, memberStatus));
  // The account-wide status gets its own line when it is not active. A member who is active here
  // but suspended account-wide therefore shows both facts.
  if (user_.accountStatus != "active")
    field(tr("usersAccountWide", language_), accountStatusLabel(language_, user_.accountStatus));
  std::string roles;
  for (const auto& code : user_.rolesIn(orgId_)) {
    if (!roles.empty()) roles += ", ";
    roles += roleLabelFor(language_, code, labels);
  }
  field(tr("usersRoles", language_), roles);
  field(tr("usersLastLogin", language_),
        user_.lastLoginAt ? std::optional<std::string>(formatOrgIsolated(*user_.lastLoginAt, zone, language_))
                          : std::nullopt);
  column.pack_start(*Gtk::make_managed<DriverLinkTile>(container_, orgId_, user_, manager), Gtk::PACK_SHRINK);
  if (manager) buildManager(column, language_);
  content_.display(column, false);
}

// Adds the controls that the caller's rights leave open. Without a lock these are the status
// buttons and the role editor; with roleAboveCaller a note and the role editor; with self or
// platformAdmin the note alone.
void UserSheet::buildManager(Gtk::Box& column, const std::string& language) {
  const bool platform = ref_.watch(callerIsPlatformAdminProvider);
  const auto callerId = ref_.watch(authProvider).userId;
  const auto assignable = ref_.watch(assignableRolesProvider(orgId_));
  // Stays empty while the assignable roles are loading or after they failed, so targetLock() then
  // decides without a single assignable code. The watch above brings another build when they
  // arrive.
  std::set<std::string> codes;
  if (assignable.hasValue() && !assignable.hasError()) {
    for (const auto& role : assignable.requireValue()) codes.insert(role.code);
  }
  const auto lock = targetLock(user_, codes, platform, callerId, orgId_);
  if (lock) {
    auto& note = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    note.set_name("user-lock-note");
    note.pack_start(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::lock), Gtk::PACK_SHRINK);
    note.pack_start(admin_widgets::wrappedText(tr(lockKey(*lock), language), true), Gtk::PACK_EXPAND_WIDGET);
    column.pack_start(note, Gtk::PACK_SHRINK);
  }
  if (!lock) {
    column.pack_start(heading(tr("usersChangeStatus", language)), Gtk::PACK_SHRINK);
    auto& buttons = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
    const AdminMembership* membership = user_.membershipIn(orgId_);
    const std::string memberStatus = membership ? membership->status : "active";
    const std::string orgId = orgId_, userId = user_.id;
    // An active member can be suspended and a suspended one reactivated; any other membership
    // status gets no button here.
    if (memberStatus == "active" || memberStatus == "suspended") {
      const bool suspend = memberStatus == "active";
      const std::string next = suspend ? "suspended" : "active";
      // The closure holds copies of the ids and the next status, because it runs after the
      // confirmation, when this function has long returned.
      statusButton(buttons, "member-status-" + next, tr(suspend ? "usersSuspendHere" : "usersReactivateHere", language),
                   tr(suspend ? "usersConfirmSuspendHere" : "usersConfirmReactivateHere", language),
                   [orgId, userId, next](std::shared_ptr<AdminRepository> repository, fw::Cancellable cancellable) {
                     return repository->setMemberStatus(orgId, userId, next, std::move(cancellable));
                   });
    }
    if (platform) {
      // Offers the account statuses the user does not have: for a suspended account that means the
      // buttons user-status-active and user-status-deactivated.
      for (const char* status : {"active", "suspended", "deactivated"}) {
        if (user_.accountStatus == status) continue;
        const std::string next = status;
        statusButton(buttons, "user-status-" + next, tr(accountStatusKey(next), language),
                     tr("usersConfirmAccountStatus", language),
                     [userId, next](std::shared_ptr<AdminRepository> repository, fw::Cancellable cancellable) {
                       return repository->setUserStatus(userId, next, std::move(cancellable));
                     });
      }
    }
    column.pack_start(buttons, Gtk::PACK_SHRINK);
  }
  // A role above the caller blocks the status buttons but not the editor, which shows roles the
  // caller cannot grant as locked chips.
  if (!lock || *lock == TargetLock::roleAboveCaller) buildRoleEditor(column, language, user_.rolesIn(orgId_));
}

void UserSheet::statusButton(Gtk::Box& row, const std::string& key, const std::string& label,
                             const std::string& question, Change change) {
  auto& button = *Gtk::make_managed<fw::ui::ActionButton>(label, fw::ui::ActionButton::Kind::outlined);
  button.set_name(key);
  // run() sets busy_ and rebuilds, so buttons made during a running change start out disabled.
  button.set_sensitive(!busy_);
  button.set_halign(Gtk::ALIGN_START);
  // question and change are captured by value, since the references passed in end with this call.
  // The lifetime token goes along so that confirmThen() can tell, after waiting, whether the sheet
  // still exists.
  button.signal_clicked().connect(
      [this, question, change] { fw::spawn(confirmThen(this, lifetime_.token(), question, change), "user sheet: "); });
  row.pack_start(button, Gtk::PACK_SHRINK);
}

void UserSheet::buildRoleEditor(Gtk::Box& column, const std::string& language, const std::vector<std::string>& held) {
  // Filled from the held roles on the first build only. Later builds, for instance after a toggle
  // or a failed save, keep what the user has selected.
  if (!roles_) roles_ = held;
  column.pack_start(heading(tr("usersEditRoles", language)), Gtk::PACK_SHRINK);
  const auto assignable = ref_.watch(assignableRolesProvider(orgId_));
  if (assignable.hasError()) {
    const bool forbidden = isForbiddenError(assignable.exception());
    column.pack_start(admin_widgets::wrappedText(tr(forbidden ? "usersRolesUnavailable" : "errLoad", language), true),
                      Gtk::PACK_SHRINK);
  } else if (!assignable.hasValue()) {
    column.pack_start(*Gtk::make_managed<fw::ui::ProgressLine>(), Gtk::PACK_SHRINK);
  } else {
    const Roles& grantable = assignable.requireValue();
    const auto labels = ref_.watch(roleLabelSourceProvider(orgId_));
    auto& chips = admin_widgets::chipFlow();
    for (const auto& code : held) {
      const bool grantableCode =
          std::any_of(grantable.begin(), grantable.end(), [&](const RoleDef& r) { return r.code == code; });
      // Grantable roles get a working chip in the groups below. The rest are shown selected and
      // disabled with no toggle handler, so their codes stay in roles_ and are sent again on
      // saving. With A and B held and B and C grantable, A is locked, and adding C saves A, B and
      // C.
      if (grantableCode) continue;
      auto& chip = *Gtk::make_managed<fw::ui::Chip>(roleLabelFor(language, code, labels), fw::ui::lucide::lock);
      chip.set_name("held-locked-" + code);
      chip.setSelected(true);
      chip.set_sensitive(false);
      chips.add(chip);
    }
    column.pack_start(chips, Gtk::PACK_SHRINK);
    const std::set<std::string> heldSet(held.begin(), held.end());
    for (const auto& group : groupRolesByApp(grantable, heldSet)) {
      column.pack_start(roleGroupHeading(group.kind, language), Gtk::PACK_SHRINK);
      auto& groupChips = admin_widgets::chipFlow();
      for (const auto& role : group.roles) {
        auto& chip = *Gtk::make_managed<fw::ui::Chip>(role.label(language));
        chip.set_name("user-role-" + role.code);
        // Selected before the handler is connected, so setting the initial state cannot reach
        // toggleRole().
        chip.setSelected(contains(*roles_, role.code));
        chip.set_sensitive(!busy_);
        chip.signal_toggled().connect([this, code = role.code] { toggleRole(code); });
        groupChips.add(chip);
      }
      column.pack_start(groupChips, Gtk::PACK_SHRINK);
    }
  }
  auto& save = *Gtk::make_managed<BusyButton>("user-save-roles");
  save.setLabel(tr("usersSaveRoles", language));
  save.setBusy(busy_);
  // While a change runs, the button's state is left to setBusy(). Otherwise at least one role and
  // at most kMaxRoles are required, and locked roles count too: with 2 locked, 8 more can be
  // chosen.
  if (!busy_) save.set_sensitive(!roles_->empty() && roles_->size() <= kMaxRoles);
  save.signal_clicked().connect([this] {
    // A sorted copy makes the request independent of the order of clicks, while roles_ keeps that
    // order.
    std::vector<std::string> codes = *roles_;
    std::sort(codes.begin(), codes.end());
    Change change = [userId = user_.id, orgId = orgId_, codes](std::shared_ptr<AdminRepository> repository,
                                                               fw::Cancellable cancellable) {
      return assignOnly(repository, userId, orgId, codes, std::move(cancellable));
    };
    fw::spawn(run(this, lifetime_.token(), std::move(change), "usersRolesSaved"), "user sheet: ");
  });
  column.pack_start(save, Gtk::PACK_SHRINK);
}

// Adds the code if it is absent and removes it if present, then redraws. roles_ must hold a value,
// which it does because buildRoleEditor() fills it before it makes a chip.
void UserSheet::toggleRole(const std::string& code) {
  std::vector<std::string> next = *roles_;
  auto it = std::find(next.begin(), next.end(), code);
  if (it == next.end()) {
    next.push_back(code);
  } else {
    next.erase(it);
  }
  roles_ = std::move(next);
  // The token is tested when the posted call runs, because the sheet may be gone by then.
  fw::postToMain([this, alive = lifetime_.token()] {
    if (alive) build();  // not from inside the chip's own handler: the chip is replaced
  });
}

// A static coroutine that gets the sheet as a pointer beside its lifetime token. After the dialog
// has been awaited, self may be used only once alive has been tested; message and change are held
// by the coroutine itself.
fw::Task<void> UserSheet::confirmThen(UserSheet* self, fw::LifetimeToken alive, std::string message, Change change) {
  const std::string language = self->language_;
  fw::Task<bool> asked =
      admin_dialogs::confirm(*self, message, tr("cancel", language), tr("supConfirm", language), "confirm");
  const bool confirmed = co_await std::move(asked);
  // Declining and losing the sheet while the question was open end the same way, with nothing
  // sent.
  if (!confirmed || !alive) co_return;
  fw::Task<void> running = run(self, alive, std::move(change), "usersStatusSaved");
  co_await std::move(running);
}

// Carries out one change from start to finish. The message bar, language and callback are fetched
// before the first wait, so that the steps after it need self only where alive has been tested.
fw::Task<void> UserSheet::run(UserSheet* self, fw::LifetimeToken alive, Change change, std::string successKey) {
  fw::ui::SnackBarHost* bar = admin_dialogs::messageBarOf(*self);
  const std::string language = self->language_;
  OnChanged changed = self->changed_;
  self->busy_ = true;
  // Redraws with busy_ set, so that a second change cannot be started from the controls while this
  // one is under way.
  self->build();
  std::exception_ptr failure;
  try {
    // The call itself is inside the try block too, so an exception thrown before a task is
    // returned is handled like one from the request.
    fw::Task<void> sent = change(self->container_.read(adminRepositoryProvider), alive.cancellable());
    co_await std::move(sent);
  } catch (...) {
    failure = std::current_exception();
    logUnlessCancelled("user sheet: ", "the change was not saved", failure);
  }
  if (fw::isCancellation(failure)) co_return;  // the sheet went away
  if (failure) {
    // The sheet stays open after a failure, with its controls enabled again and the role selection
    // kept for another attempt. The message is shown even if the sheet has closed.
    if (alive) {
      self->busy_ = false;
      self->build();
    }
    if (bar) bar->showMessage(admin_dialogs::changeFailureText(language, failure));
    co_return;
  }
  // The reload is awaited before the sheet closes, and busy_ stays set until then. It stands
  // outside the try block, so an error in it is not reported as a failed change;
  // UsersTab::refresh() catches its own.
  if (changed) {
    fw::Task<void> reloading = changed();
    co_await std::move(reloading);
  }
  if (alive) admin_dialogs::closeEnclosing(*self);
  if (bar) bar->showMessage(tr(successKey, language));
}

}  // namespace app
