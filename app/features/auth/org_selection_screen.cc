/*
 * Lists the memberships as cards and makes the pressed one the selected organisation. build()
 * empties the body and refills it from the state of orgsProvider: cards, an empty view, a loading
 * view or an error view. The first mapping also starts settle(), which resolves the startup
 * organisation and then rebuilds. A press goes through choose() to saveAndGoHome(), which saves
 * first, then selects, then navigates. Retries from the empty and error views share reload().
 */
#include "features/auth/org_selection_screen.h"

#include <async/spawn.h>
#include "features/auth/sign_in_navigation.h"
#include <state/state.h>
#include <ui/action_button.h>

#include "features/auth/org_card.h"
#include "features/auth/org_role_key.h"
#include "components/live_empty.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "base/api/api_failure.h"
#include "data/auth/auth_provider.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/profile/client_app.h"
#include "base/session/session_storage_provider.h"
#include "data/me/me_provider.h"
#include "data/orgs/org_providers.h"
#include "data/orgs/resolve_startup_org.h"

namespace app {

OrgSelectionScreen::OrgSelectionScreen(fw::ProviderContainer& container, fw::Router& router)
    : SignInFrame(container, "org-selection-screen"),
      container_(container),
      router_(router),
      ref_(container, [this] { build(); }) {
  bar().showBack(true);
  bar().signalBack().connect([this] { goBack(); });
  body_.set_name("org-selection-body");
  column().pack_start(body_, Gtk::PACK_SHRINK);
  body_.show();
  ref_.rebuild();
}

// A screen can be mapped more than once; started_ lets only the first time start the settling.
void OrgSelectionScreen::on_map() {
  SignInFrame::on_map();
  if (std::exchange(started_, true)) return;
  fw::spawn(settle(this, lifetime_.token()), "organisation choice: ");
}

// get_children() returns a separate list, so removing while looping does not disturb the
// iteration. The children are managed widgets, which the body owned.
void OrgSelectionScreen::clearBody() {
  for (auto* child : body_.get_children()) body_.remove(*child);
}

// Both watches come before the body is cleared, and every run builds the content from nothing, so
// no pointer to a card may be kept across rebuilds.
void OrgSelectionScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar().setTitle(tr("orgsTitle", language));
  const auto memberships = ref_.watch(orgsProvider);
  clearBody();
  memberships.when(
      [&](const std::vector<OrgMembership>& list) {
        if (list.empty()) return showEmpty(language);
        for (const auto& membership : list) {
          // The id is copied into the handler because the loop's reference does not outlast this
          // call, while the card does.
          const std::string orgId = membership.orgId;
          auto* card = Gtk::make_managed<OrgCard>(container_, membership, orgRoleKey(membership),
                                                  [this, orgId] { choose(orgId); });
          body_.pack_start(*card, Gtk::PACK_SHRINK);
        }
      },
      [&] { body_.pack_start(*Gtk::make_managed<LiveLoading>(container_), Gtk::PACK_SHRINK); },
      [&](const std::exception_ptr&, const std::string&) {
        body_.pack_start(*Gtk::make_managed<LiveError>(container_, [this] { reload(); }), Gtk::PACK_SHRINK);
      });
  // The new children start hidden, so they are shown together once the chosen branch has added
  // them.
  body_.show_all();
}

void OrgSelectionScreen::showEmpty(const std::string& language) {
  body_.pack_start(*Gtk::make_managed<LiveEmpty>(container_, "emptyOrgs"), Gtk::PACK_SHRINK);
  auto* retry = Gtk::make_managed<fw::ui::ActionButton>(tr("offRetry", language), fw::ui::ActionButton::Kind::filled);
  retry->set_name("org-selection-retry");
  retry->signal_clicked().connect([this] { reload(); });
  auto* logout = Gtk::make_managed<fw::ui::ActionButton>(tr("logout", language), fw::ui::ActionButton::Kind::outlined);
  logout->set_name("org-selection-logout");
  logout->signal_clicked().connect([this] { fw::spawn(signOut(this, lifetime_.token()), "organisation choice: "); });
  body_.pack_start(*retry, Gtk::PACK_SHRINK);
  body_.pack_start(*logout, Gtk::PACK_SHRINK);
}

// The "me" answer is kept for a while per token; a retry asks the server again.
void OrgSelectionScreen::reload() {
  // The cached answer is dropped before the providers are invalidated; otherwise a provider that
  // loads again could be served the same kept answer.
  invalidateMeCache(ref_);
  ref_.invalidate(meProvider);
  ref_.invalidate(orgsProvider);
}

void OrgSelectionScreen::choose(const std::string& orgId) {
  fw::spawn(saveAndGoHome(this, lifetime_.token(), orgId), "organisation choice: ");
}

void OrgSelectionScreen::goBack() {
  popOr(router_, specFor(buildProfile()).homeRoute);
}

fw::Task<void> OrgSelectionScreen::settle(OrgSelectionScreen* self, fw::LifetimeToken alive) {
  co_await resolveStartupOrg(self->container_);
  if (alive) self->ref_.rebuild();
}

// Takes the id by value, since the card that was pressed may be destroyed by a rebuild while the
// save is still waiting.
fw::Task<void> OrgSelectionScreen::saveAndGoHome(OrgSelectionScreen* self, fw::LifetimeToken alive, std::string orgId) {
  fw::ProviderContainer& container = self->container_;
  // Two lifetimes count here: run follows the container and alive follows the screen. Everything
  // needed after the wait is fetched from self beforehand.
  const fw::LifetimeToken run = container.lifetimeToken();
  fw::Router* router = &self->router_;
  try {
    auto storage = container.read(sessionStorageProvider);
    auto saving = storage->saveOrg(orgId);
    co_await saving;
  } catch (...) {
    // The choice holds for this run even when this desktop cannot keep it.
    logUnlessCancelled("organisation choice: ", "the choice could not be saved", std::current_exception());
  }
  // Without the container there is nowhere to put the choice. If only the screen has gone, the
  // organisation is still selected and just the navigation is left out.
  if (!run) co_return;
  container.read(selectedOrgProvider.notifier())->set(orgId);
  if (alive) goTo(*router, specFor(buildProfile()).homeRoute);
}

fw::Task<void> OrgSelectionScreen::signOut(OrgSelectionScreen* self, fw::LifetimeToken alive) {
  auto leaving = signOutToLogin(*self, alive, self->container_, self->router_);
  co_await leaving;
}

}  // namespace app
