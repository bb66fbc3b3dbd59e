/*
 * Judges a navigation in a fixed order: the sign-in state, then the memberships, then the
 * permission keys. redirect and home both rest on routeAllowed, which reads the permission table,
 * while the back-step and branch questions compare paths with the build profile's root routes. The
 * guard keeps only its RouteAccess; what redirect changes is the caller's pending route and
 * refusal flag.
 */
#include "navigation/router/route_guard.h"

#include <algorithm>
#include <array>
#include <utility>

#include "data/auth/mfa_enrollment_required.h"
#include "base/profile/client_app.h"
#include "navigation/router/route_permissions.h"

namespace app {

namespace {

constexpr std::array<std::string_view, 4> kOpenWhileSignedOut{"/splash", "/login", "/forgot", "/reset"};
constexpr std::array<std::string_view, 6> kAuthPages{"/splash", "/login", "/forgot", "/reset", "/mfa", "/mfa-enroll"};
constexpr std::array<std::string_view, 4> kOpenWithoutBelonging{"/no-access", "/orgs", "/more/profile",
                                                                "/more/settings"};

template <std::size_t N>
bool oneOf(const std::array<std::string_view, N>& paths, std::string_view path) {
  return std::find(paths.begin(), paths.end(), path) != paths.end();
}

const std::vector<std::string>& rootRoutes() { return specFor(buildProfile()).rootRoutes; }

bool isRootRoute(std::string_view path) {
  const auto& roots = rootRoutes();
  return std::find(roots.begin(), roots.end(), path) != roots.end();
}

// The second-factor pages open only with the step's own token in hand.
bool carriesChallenge(const std::any& extra) {
  // The pointer form of any_cast gives null for another type instead of throwing. The type must
  // match exactly, so an extra holding a const char* does not count.
  const auto* text = std::any_cast<std::string>(&extra);
  return text && !text->empty();
}

bool carriesEnrollment(const std::any& extra) { return std::any_cast<MfaEnrollmentRequired>(&extra) != nullptr; }

}  // namespace

bool RouteGuard::routeAllowed(std::string_view path) const {
  // The most specific row decides alone: "/vehicles/new" needs "vehicles.create", and holding
  // "vehicles.read" does not open it.
  auto route = guardedRouteFor(path);
  if (!route) return false;
  for (const auto& row : routePermissions()) {
    if (row.route != *route) continue;
    // Needs its own answer, since any_of over no keys would give false.
    if (row.keys.empty()) return true;
    return std::any_of(row.keys.begin(), row.keys.end(), [this](std::string_view key) { return access_.holds(key); });
  }
  return false;
}

std::string RouteGuard::home() const {
  if (access_.membershipsLoaded && !access_.belongsInThisApp) return "/no-access";
  // Answered before any permission is asked, because without memberships there may be no keys yet
  // and the user would land on "/no-access".
  if (!access_.membershipsLoaded || !access_.hasMemberships) return "/home";
  if (routeAllowed("/home")) return "/home";
  if (routeAllowed("/client")) return "/client";
  return "/no-access";
}

std::optional<std::string> RouteGuard::redirect(std::string_view path, const std::any& extra,
                                                std::optional<std::string>& pendingRoute,
                                                bool* refusedForRights) const {
  switch (access_.status) {
    case AuthStatus::unknown:
      if (oneOf(kOpenWhileSignedOut, path)) return std::nullopt;
      return "/splash";
    case AuthStatus::unauthenticated:
      if (oneOf(kOpenWhileSignedOut, path)) return std::nullopt;
      if (path == "/mfa" && carriesChallenge(extra)) return std::nullopt;
      if (path == "/mfa-enroll" && carriesEnrollment(extra)) return std::nullopt;
      return "/login";
    case AuthStatus::authenticated:
      break;
  }
  if (oneOf(kAuthPages, path)) {
    // The exchange empties the pending route as it is taken, so the next visit to one of these
    // pages leads home.
    if (auto taken = std::exchange(pendingRoute, std::nullopt)) return *taken;
    return home();
  }
  // Reaching any other page while signed in drops the pending route, so it cannot pull the user
  // away later.
  pendingRoute.reset();
  if (!access_.membershipsLoaded) return std::nullopt;  // judged again once they arrive
  if (!access_.belongsInThisApp && !oneOf(kOpenWithoutBelonging, path)) return "/no-access";
  if (!routeAllowed(path)) {
    std::string target = home();
    // home() can name the very page just refused: with a loaded but empty membership list, "/home"
    // is not allowed and home() still gives "/home". Staying put avoids a redirect to itself.
    if (target == path) return std::nullopt;
    // The no-access page says why itself, and "/home" is where every start lands.
    if (refusedForRights && target != "/no-access" && path != "/home") *refusedForRights = true;
    return target;
  }
  return std::nullopt;
}

bool RouteGuard::firstPageBack(std::string_view location) const {
  if (!isRootRoute(home())) return false;
  return isRootRoute(location);
}

// When home is not a root route, firstPageBack is false everywhere, so each location but home
// offers the step.
bool RouteGuard::offersFirstPageBack(std::string_view location) const {
  return location != home() && !firstPageBack(location);
}

std::optional<std::size_t> RouteGuard::shellBranchOf(std::string_view path) {
  if (path.starts_with("/chat/bubble/")) return std::nullopt;
  const auto& roots = rootRoutes();
  for (std::size_t i = 0; i < roots.size(); ++i) {
    std::string_view root = roots[i];
    // The "/" test keeps a root "/more" from claiming "/moreover", and the size test before it
    // keeps the index in range.
    if (path == root || (path.starts_with(root) && path.size() > root.size() && path[root.size()] == '/')) return i;
  }
  return std::nullopt;
}

}  // namespace app
