/*
 * Tells a signed-in user that there is no role here and offers the ways on: another company, or
 * signing out. build() runs again when the locale or the membership list changes, and it alone
 * decides whether the switch button shows. Signing out runs as a coroutine guarded by signingOut_,
 * so that only one is under way at a time.
 */
#include "features/auth/no_access_screen.h"

#include <async/spawn.h>
#include "features/auth/sign_in_navigation.h"
#include <state/state.h>
#include <ui/lucide.h>
#include <ui/style_class.h>

#include "features/auth/auth_glyphs.h"
#include "components/fixed_style.h"
#include "data/auth/auth_provider.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/profile/client_app.h"
#include "data/orgs/org_providers.h"

namespace app {

NoAccessScreen::NoAccessScreen(fw::ProviderContainer& container, fw::Router& router)
    : SignInFrame(container, "no-access-screen"),
      container_(container),
      router_(router),
      lock_(fw::ui::lucide::lock),
      switch_({}, fw::ui::ActionButton::Kind::outlined, auth_glyphs::arrowLeftRight),
      signOut_({}, fw::ui::ActionButton::Kind::text, fw::ui::lucide::logOut),
      ref_(container, [this] { build(); }) {
  lock_.set_name("no-access-lock");
  lock_.get_style_context()->add_class(fw::ui::style::accent);
  applyFixedStyle(lock_, "* { font-size: 64px; }");
  title_.set_name("no-access-title");
  title_.get_style_context()->add_class(fw::ui::style::titleLarge);
  title_.set_line_wrap(true);
  title_.set_justify(Gtk::JUSTIFY_CENTER);
  body_.set_name("no-access-body");
  body_.set_line_wrap(true);
  body_.set_justify(Gtk::JUSTIFY_CENTER);
  switch_.set_name("no-access-switch");
  switch_.signal_clicked().connect([this] { goTo(router_, "/orgs"); });
  signOut_.set_name("no-access-sign-out");
  signOut_.signal_clicked().connect([this] { signOut(); });
  for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{&lock_, &title_, &body_, &switch_, &signOut_})
    column().pack_start(*part, Gtk::PACK_SHRINK);
  // The parts are shown one by one and the switch button is left out, since its visibility depends
  // on the memberships.
  lock_.show();
  title_.show();
  body_.show();
  signOut_.show();
  // Keeps a show_all() on a parent from revealing the button against the decision made in build().
  switch_.set_no_show_all(true);
  ref_.rebuild();
}

void NoAccessScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar().setTitle(specFor(buildProfile()).nameFor(language));
  title_.set_text(tr("noAccessTitle", language));
  body_.set_text(tr("noAccessBody", language));
  switch_.setLabel(tr("noAccessSwitchCompany", language));
  signOut_.setLabel(tr("noAccessSignOut", language));
  // A list that is still loading or has failed gives no value, so the button stays hidden. One
  // membership hides it too; two show it.
  const auto memberships = ref_.watch(orgsProvider).valueOrNull();
  switch_.set_visible(memberships && memberships->size() > 1);
}

void NoAccessScreen::signOut() {
  // The exchange sets the flag and returns its old value in one step: the first press gets false
  // and goes on, a second gets true and returns.
  if (std::exchange(signingOut_, true)) return;
  fw::spawn(runSignOut(this, lifetime_.token()), "no access: ");
}

// After a completed sign-out the flag stays set, so further presses do nothing. It is cleared only
// while the screen still lives, as self may dangle after the wait.
fw::Task<void> NoAccessScreen::runSignOut(NoAccessScreen* self, fw::LifetimeToken alive) {
  auto leaving = signOutToLogin(*self, alive, self->container_, self->router_);
  const bool signedOut = co_await leaving;
  // Staying signed in (the unsent-work dialog was cancelled) allows another try.
  if (!signedOut && alive) self->signingOut_ = false;
}

}  // namespace app
