/*
 * Runs the start-up sequence behind a title and a spinner: restore the sign-in, settle the
 * organisation for a signed-in user, pause, then move to the next route. The sequence is a static
 * coroutine without a pointer to the page; two lifetime tokens tell it whether the container and
 * the page still exist.
 */
#include "core/shell/splash_screen.h"

#include <async/completer.h>
#include <async/sleep.h>
#include <async/spawn.h>
#include <async/timer.h>
#include <state/state.h>

#include <utility>

#include "core/auth/auth_provider.h"
#include "core/profile/client_app_spec.h"
#include "data/orgs/resolve_startup_org.h"

namespace app {

namespace {

fw::Task<void> settleWhenDone(fw::Task<void> work, fw::Completer<void> done) {
  try {
    co_await std::move(work);
  } catch (...) {
    // The organisation stays unchosen; the screens that need one ask for it.
  }
  // The timer may have completed it first.
  if (!done.isCompleted()) done.complete();
}

// Waits for `work` at most `limit`; running out of time counts as done, and the work
// goes on by itself.
fw::Task<void> waitAtMost(fw::Task<void> work, std::chrono::milliseconds limit) {
  // Both copies of the completer share one state. With a limit of 3 s, work that takes 1 s ends
  // the wait after 1 s, and work that takes 5 s lets the timer end it after 3 s.
  fw::Completer<void> done;
  fw::spawn(settleWhenDone(std::move(work), done), "start-up organisation: ");
  fw::Timer timeout = fw::Timer::oneShot(limit, [done]() mutable {
    if (!done.isCompleted()) done.complete();
  });
  co_await done.wait();
}

}  // namespace

SplashScreen::SplashScreen(fw::ProviderContainer& container, Go go)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 16), container_(container), go_(std::move(go)) {
  set_name("splash-screen");
  set_valign(Gtk::ALIGN_CENTER);
  title_.set_name("splash-title");
  title_.set_text(kAppTitle);
  title_.get_style_context()->add_class("title");
  spinner_.start();
  pack_start(title_, Gtk::PACK_SHRINK);
  pack_start(spinner_, Gtk::PACK_SHRINK);
  show_all_children();
  signal_map().connect(sigc::mem_fun(*this, &SplashScreen::onFirstMap));
}

void SplashScreen::onFirstMap() {
  // The map signal comes again when the page is shown again; the exchange returns the old flag, so
  // later signals start nothing.
  if (std::exchange(started_, true)) return;
  fw::spawn(start(&container_, go_, lifetime_.token()), "splash: ");
}

fw::Task<void> SplashScreen::start(fw::ProviderContainer* container, Go go, fw::LifetimeToken page) {
  const fw::LifetimeToken app = container->lifetimeToken();
  auto controller = container->read(authProvider.notifier());
  co_await controller->restore();
  // The container is read next, so it must still exist; the page is not tested yet, because the
  // organisation is resolved even without it.
  if (!app) co_return;
  const bool signedIn = container->read(authProvider).status == AuthStatus::authenticated;
  if (signedIn) co_await waitAtMost(resolveStartupOrg(*container), kOrganisationWait);
  if (!page) co_return;
  co_await fw::sleepFor(kPause);
  if (!page) co_return;
  go(signedIn ? specFor(buildProfile()).homeRoute : "/login");
}

}  // namespace app
