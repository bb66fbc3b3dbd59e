#pragma once

#include <any>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "navigation/router/route_access.h"

namespace app {

// The rules that decide where a navigation may land, over one RouteAccess value. Pure:
// the router's redirect builds one from the current access each time it runs.
class RouteGuard {
 public:
  explicit RouteGuard(RouteAccess access) : access_(std::move(access)) {}

  // False for an undeclared path; true when its permission set is empty; otherwise true
  // when the user holds one of its keys.
  bool routeAllowed(std::string_view path) const;

  // The home route of the current user: "/no-access" for a user who does not belong in
  // this application, "/home" while the memberships are not there or there are none,
  // then "/home", "/client" or "/no-access" by what the permissions open.
  std::string home() const;

  // The top-level redirect for a navigation to `path` (its query already left out) with
  // the navigation's extra value: the location to go to instead, or none to stay. Takes
  // and clears `pendingRoute` as the rules say, so that it is followed at most once.
  // `refusedForRights`, when given, is set when the user's rights turned the path away
  // (and not the sign-in state or the memberships), unless it lands on the no-access page,
  // which says why itself, or the path was "/home", where every start lands.
  std::optional<std::string> redirect(std::string_view path, const std::any& extra,
                                      std::optional<std::string>& pendingRoute,
                                      bool* refusedForRights = nullptr) const;

  // Whether a branch's first page at `location` goes without a back step: false when the
  // home route is not one of the profile's root routes, else whether `location` is one.
  bool firstPageBack(std::string_view location) const;
  // Whether the first page of a branch at `location` offers a back step that leads home.
  bool offersFirstPageBack(std::string_view location) const;

  // The shell branch that holds `path`: none for a bubble path; otherwise the index of
  // the first root route that equals the path or is followed in it by "/".
  static std::optional<std::size_t> shellBranchOf(std::string_view path);

  const RouteAccess& access() const { return access_; }

 private:
  RouteAccess access_;
};

}  // namespace app
