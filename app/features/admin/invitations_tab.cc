/*
 * Lists an organisation's invitations as cards and lets a manager revoke those still pending.
 * build() watches the locale, time zone, permission, role labels and invitations, and replaces the
 * content of the slot with an error, a loading view, an empty view or the cards. A revoke runs as
 * a coroutine that may outlast the tab; when it succeeds it invalidates the watched invitations,
 * and the list is renewed that way rather than by editing cards.
 */
#include "features/admin/invitations_tab.h"

#include <async/spawn.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <ui/icon.h>
#include <ui/icon_button.h>
#include <ui/lucide.h>
#include <ui/snack_bar_host.h>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/live_empty.h"
#include "components/live_loading.h"
#include "components/ops_palette.h"
#include "components/role_aware_error.h"
#include "data/admin/admin_providers.h"
#include "data/admin/role_labels.h"
#include "data/orgs/org_providers.h"
#include "features/admin/admin_dialogs.h"
#include "features/admin/admin_glyphs.h"
#include "features/admin/admin_widgets.h"

namespace app {

namespace {

constexpr fw::ui::Color kRed = fw::ui::Color::rgb(0xDC3545);

}  // namespace

InvitationsTab::InvitationsTab(fw::ProviderContainer& container, std::string orgId)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      orgId_(std::move(orgId)),
      ref_(container, [this] { build(); }) {
  set_name("invitations-tab");
  pack_start(list_, Gtk::PACK_EXPAND_WIDGET);
  list_.show();
  // The first build runs in the constructor's body, when the members it uses have all been
  // constructed.
  ref_.rebuild();
}

void InvitationsTab::build() {
  // Kept in a field as well, because revoke() needs the language for its messages when a button is
  // clicked later.
  language_ = ref_.watch(localeProvider);
  const std::string zone = ref_.watch(orgTimezoneProvider);
  const bool manager = ref_.watch(hasOrgPermissionProvider("users.manage"));
  const auto labels = ref_.watch(roleLabelSourceProvider(orgId_));
  const auto invitations = ref_.watch(adminInvitationsProvider(orgId_));
  // The error is tested before the value, so a failed load shows the error view even if the state
  // still holds an older list. Its callback invalidates the provider to load again.
  if (invitations.hasError()) {
    return list_.display(*Gtk::make_managed<RoleAwareError>(
        container_, invitations.exception(), [this] { container_.invalidate(adminInvitationsProvider(orgId_)); }));
  }
  if (!invitations.hasValue()) return list_.display(*Gtk::make_managed<LiveLoading>(container_));
  if (invitations.requireValue().empty())
    return list_.display(*Gtk::make_managed<LiveEmpty>(container_, "usersInvitesEmpty"));
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.set_margin_top(8);
  for (const auto& invitation : invitations.requireValue())
    column.pack_start(card(invitation, manager, language_, zone, labels), Gtk::PACK_SHRINK);
  auto& scroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller.add(column);
  list_.display(scroller);
}

Gtk::Widget& InvitationsTab::card(const Invitation& invitation, bool manager, const std::string& language,
                                  const std::string& zone, const std::optional<std::vector<RoleDef>>& labels) {
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  row.set_name("invitation-" + invitation.id);
  row.pack_start(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::mail), Gtk::PACK_SHRINK);
  auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts.pack_start(admin_widgets::cardLine(invitation.email, true), Gtk::PACK_SHRINK);
  texts.pack_start(admin_widgets::cardLine(roleLabelFor(language, invitation.roleCode, labels), false),
                   Gtk::PACK_SHRINK);
  // An invitation without an expiry gets no third line. The time is formatted in the
  // organisation's time zone, not the device's.
  if (invitation.expiresAt) {
    texts.pack_start(
        admin_widgets::cardLine(
            tr("usersInviteExpires", language) + " " + formatOrgIsolated(*invitation.expiresAt, zone, language), false),
        Gtk::PACK_SHRINK);
  }
  row.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
  // Invitations that are no longer pending keep their card but lose the button, as do all cards
  // for someone without "users.manage".
  if (manager && invitation.isPending()) {
    auto& revokeButton = *Gtk::make_managed<fw::ui::IconButton>(admin_glyphs::ban, tr("usersRevoke", language));
    revokeButton.set_name("invitation-revoke-" + invitation.id);
    applyFixedStyle(revokeButton.icon(), "* { color: " + kRed.css() + "; }");
    // The id is captured by value, since the invitation reference is good only during this call
    // and the click comes later.
    revokeButton.signal_clicked().connect(
        [this, id = invitation.id] { fw::spawn(revoke(this, lifetime_.token(), id), "invitations: "); });
    row.pack_end(revokeButton, Gtk::PACK_SHRINK);
  }
  return row;
}

// Static, with the tab passed as a pointer beside its lifetime token: the tab may be destroyed
// during the await, so self is read only before it. The id is taken by value and thus lives in the
// coroutine's frame.
fw::Task<void> InvitationsTab::revoke(InvitationsTab* self, fw::LifetimeToken alive, std::string id) {
  // What is needed after the await is fetched or copied into locals here, while the tab surely
  // exists.
  fw::ui::SnackBarHost* bar = admin_dialogs::messageBarOf(*self);
  fw::ProviderContainer* container = &self->container_;
  const std::string orgId = self->orgId_;
  const std::string language = self->language_;
  std::exception_ptr failure;
  try {
    // The token's cancellable ties the request to the tab's lifetime.
    fw::Task<void> sent = container->read(adminRepositoryProvider)->revokeInvitation(id, alive.cancellable());
    co_await std::move(sent);
  } catch (...) {
    // The exception is stored so that it can be sorted out below, after the handler: a
    // cancellation ends silently, another failure shows a message.
    failure = std::current_exception();
    logUnlessCancelled("invitations: ", "the invitation was not revoked", failure);
  }
  if (fw::isCancellation(failure)) co_return;  // the tab went away
  if (failure) {
    if (bar) bar->showMessage(failureText(language, failure, "usersSaveFailed"));
    co_return;
  }
  // Without the tab the refresh is skipped, but the message below is still shown, as the
  // revocation did succeed.
  if (alive) container->invalidate(adminInvitationsProvider(orgId));
  if (bar) bar->showMessage(tr("usersRevoked", language));
}

}  // namespace app
