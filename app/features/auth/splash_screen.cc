/*
 * Runs the start-up steps once and leaves for the next route. on_map() starts run(), which
 * restores the sign-in, settles the organisation, pauses and navigates. The status key goes
 * through setStatus(), whose rebuild makes build() translate it. The lifetime token is checked
 * after each wait, before the screen is touched again.
 */
#include "features/auth/splash_screen.h"

#include <async/spawn.h>
#include "features/auth/sign_in_navigation.h"
#include <state/state.h>

#include <utility>

#include "features/auth/sign_in_timers_provider.h"
#include "features/auth/startup_org_wait.h"
#include "features/auth/timer_wait.h"
#include "data/auth/auth_provider.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/profile/client_app.h"

namespace app {

SplashScreen::SplashScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      ref_(container, [this] { build(); }) {
  set_name("splash-screen");
  pack_start(view_, Gtk::PACK_EXPAND_WIDGET);
  view_.show();
  ref_.rebuild();
}

void SplashScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  view_.setTexts(tr("brandTag", language), tr("brandPowered", language), tr(statusKey_, language));
}

void SplashScreen::setStatus(std::string key) {
  statusKey_ = std::move(key);
  ref_.rebuild();
}

void SplashScreen::on_map() {
  Gtk::Box::on_map();
  // A widget can be mapped again after being hidden; the flag keeps the steps from starting twice.
  if (std::exchange(started_, true)) return;
  fw::spawn(run(this, lifetime_.token()), "splash: ");
}

fw::Task<void> SplashScreen::run(SplashScreen* self, fw::LifetimeToken alive) {
  fw::ProviderContainer& container = self->container_;
  const OneShotTimers timers = container.read(signInTimersProvider);
  self->setStatus("splashRestore");
  {
    auto controller = container.read(authProvider.notifier());
    auto restoring = controller->restore();
    co_await restoring;
  }
  if (!alive) co_return;
  const bool signedIn = container.read(authProvider).status == AuthStatus::authenticated;
  // The status still reads splashRestore during this wait, which happens only for a signed-in
  // user.
  if (signedIn) co_await settleStartupOrg(container, timers, alive.cancellable());
  if (!alive) co_return;
  self->setStatus("splashCheck");
  co_await waitOn(timers, kPause, alive.cancellable());
  if (!alive) co_return;
  // Uses the sign-in state read before the organisation wait and the pause.
  goTo(self->router_, signedIn ? specFor(buildProfile()).homeRoute : "/login");
}

}  // namespace app
