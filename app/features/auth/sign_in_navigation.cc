/*
 * Wraps the router's moves for the sign-in screens and takes a user from the sign-out guard to the
 * login page.
 */
#include "features/auth/sign_in_navigation.h"

#include <router/router.h>
#include <state/state.h>

#include <utility>

#include "data/auth/auth_provider.h"
#include "features/sync/confirm_sign_out.h"

namespace app {

void goTo(fw::Router& router, std::string_view location) { router.go(location); }

void pushTo(fw::Router& router, std::string_view location, std::any extra) {
  router.push(location, std::move(extra));
}

void popOr(fw::Router& router, std::string_view fallback) {
  if (!router.pop()) router.go(fallback);
}

fw::Task<bool> signOutToLogin(Gtk::Widget& screen, fw::LifetimeToken screenAlive, fw::ProviderContainer& container,
                              fw::Router& router) {
  fw::Router* target = &router;
  auto confirming = confirmSignOut(screen, screenAlive, container);
  co_await confirming;
  // The outcome is read from the sign-in state after the guard ends. The page changes only if the
  // screen is still there, while the answer is returned either way.
  const bool signedOut = container.read(authProvider).status != AuthStatus::authenticated;
  if (signedOut && screenAlive) goTo(*target, "/login");
  co_return signedOut;
}

}  // namespace app
