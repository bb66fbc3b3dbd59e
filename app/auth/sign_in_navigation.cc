/*
 * Passes the sign-in screens' moves on to the router; going back becomes a move to the fallback
 * when the router has nothing to pop.
 */
#include "auth/sign_in_navigation.h"

#include <router/router.h>

#include <utility>

namespace app {

void goTo(fw::Router& router, std::string_view location) { router.go(location); }

void pushTo(fw::Router& router, std::string_view location, std::any extra) {
  router.push(location, std::move(extra));
}

void popOr(fw::Router& router, std::string_view fallback) {
  if (!router.pop()) router.go(fallback);
}

}  // namespace app
