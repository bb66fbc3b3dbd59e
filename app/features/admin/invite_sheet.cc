/*
 * Collects an e-mail address and a role and sends them as an invitation. build() refreshes the
 * labels, the busy state and the role chooser from the watched locale and assignable roles, while
 * the chosen role and the sending flag live in fields so that they survive a rebuild. send()
 * validates, marks the sheet busy, awaits the request, then either frees the sheet for another try
 * or refreshes the invitations and closes it.
 */
#include "features/admin/invite_sheet.h"

#include <async/spawn.h>
#include <gtkmm/label.h>
#include <ui/progress_line.h>
#include <ui/snack_bar_host.h>

#include <regex>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/forbidden_error.h"
#include "components/ops_palette.h"
#include "data/admin/admin_providers.h"
#include "features/admin/admin_dialogs.h"
#include "text/trimmed_text.h"

namespace app {

bool InviteSheet::validEmail(const std::string& trimmed) {
  static const std::regex pattern(R"(^[^@\s]+@[^@\s]+\.[^@\s]+$)");
  return std::regex_match(trimmed, pattern);
}

InviteSheet::InviteSheet(fw::ProviderContainer& container, std::string orgId)
    : OpsSheet(container, tr("usersInvite", container.read(localeProvider)), {}),
      container_(container),
      orgId_(std::move(orgId)),
      email_("invite-email", {}),
      send_("invite-send"),
      ref_(container, [this] { build(); }) {
  set_name("invite-sheet");
  email_.set_name("invite-email");
  email_.entry().set_input_purpose(Gtk::INPUT_PURPOSE_EMAIL);
  send_.signal_clicked().connect([this] { fw::spawn(send(this, lifetime_.token()), "invite: "); });
  addChild(email_);
  addChild(roleSlot_);
  addChild(send_);
  show_all_children();
  ref_.rebuild();
}

void InviteSheet::build() {
  language_ = ref_.watch(localeProvider);
  email_.setLabel(tr("usersEmail", language_));
  send_.setLabel(tr("usersInviteSend", language_));
  // Restores the busy look from the flag when a rebuild happens while a request is under way.
  send_.setBusy(sending_);
  const auto roles = ref_.watch(assignableRolesProvider(orgId_));
  if (roles.hasError()) {
    auto& line = *Gtk::make_managed<Gtk::Label>(
        tr(isForbiddenError(roles.exception()) ? "usersRolesUnavailable" : "errLoad", language_));
    line.set_xalign(0.0f);
    line.set_line_wrap(true);
    applyFixedStyle(line, "* { color: " + OpsPalette::muted.css() + "; }");
    return roleSlot_.display(line, false);
  }
  if (!roles.hasValue()) return roleSlot_.display(*Gtk::make_managed<fw::ui::ProgressLine>(), false);
  auto& choice = *Gtk::make_managed<fw::ui::Dropdown>("invite-role", tr("usersRole", language_));
  choice.set_name("invite-role");
  for (const auto& role : roles.requireValue()) choice.addOption(role.code, role.label(language_));
  // Each build makes a new dropdown, so the earlier choice is put back from chosenRole_.
  if (!chosenRole_.empty()) choice.setSelected(chosenRole_);
  // Capturing the dropdown by reference works because the handler hangs on that dropdown's own
  // signal.
  choice.signalChanged().connect([this, &choice] { chosenRole_ = choice.selected(); });
  roleSlot_.display(choice, false);
}

fw::Task<void> InviteSheet::send(InviteSheet* self, fw::LifetimeToken alive) {
  fw::ui::SnackBarHost* bar = admin_dialogs::messageBarOf(*self);
  const std::string language = self->language_;
  const std::string email = fw::trimmedText(self->email_.text().raw());
  // Checked before the sheet is marked busy, so this early return has nothing to undo.
  if (!validEmail(email) || self->chosenRole_.empty()) {
    if (bar) bar->showMessage(tr("usersInviteInvalid", language));
    co_return;
  }
  fw::ProviderContainer* container = &self->container_;
  const std::string orgId = self->orgId_;
  self->sending_ = true;
  self->send_.setBusy(true);
  std::exception_ptr failure;
  try {
    fw::Task<Invitation> sent =
        container->read(adminRepositoryProvider)->invite(email, orgId, self->chosenRole_, alive.cancellable());
    co_await std::move(sent);
  } catch (...) {
    failure = std::current_exception();
    logUnlessCancelled("invite: ", "the invitation was not sent", failure);
  }
  if (fw::isCancellation(failure)) co_return;  // the sheet went away
  if (failure) {
    // The sheet's members may be touched only while the token holds; the message needs just the
    // locals.
    if (alive) {
      self->sending_ = false;
      self->send_.setBusy(false);
    }
    if (bar) bar->showMessage(admin_dialogs::changeFailureText(language, failure));
    co_return;
  }
  // Runs even when the sheet is gone, because the invitation now exists and lists of them are out
  // of date.
  container->invalidate(adminInvitationsProvider(orgId));
  // Closing may destroy the sheet, so nothing after this line reads self.
  if (alive) admin_dialogs::closeEnclosing(*self);
  if (bar) bar->showMessage(tr("usersInviteSent", language));
}

}  // namespace app
