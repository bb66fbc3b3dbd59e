#pragma once

#include <async/lifetime.h>
#include <async/task.h>

#include <any>
#include <string_view>

namespace Gtk {
class Widget;
}
namespace fw {
class ProviderContainer;
class Router;
}  // namespace fw

// The router's moves that the sign-in screens make, and their way out of the session.
namespace app {

// Replaces the current location.
void goTo(fw::Router& router, std::string_view location);
// Opens the location on top of the current page, with `extra` handed to its screen.
void pushTo(fw::Router& router, std::string_view location, std::any extra = {});
// Back to the page below, or, with nothing below, to `fallback`.
void popOr(fw::Router& router, std::string_view fallback);
// Signs out from `screen` through the unsent-work guard and, once signed out, goes to
// "/login". Returns whether the user was signed out (false: they chose to stay).
fw::Task<bool> signOutToLogin(Gtk::Widget& screen, fw::LifetimeToken screenAlive, fw::ProviderContainer& container,
                              fw::Router& router);

}  // namespace app
