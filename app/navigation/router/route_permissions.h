#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Which permission opens which part of the route tree. Pure: the router's redirect, the
// screens' link tests and the shell's tabs all ask these functions.
namespace app {

// One row of the route-permission table: a declared route (a path without parameters)
// and the permission keys of which the user must hold at least one, in the order they
// are tested. No keys: any signed-in user may open it.
struct RoutePermission {
  std::string_view route;
  std::vector<std::string_view> keys;
};

// The permission set of a path that matches no declared route; nobody holds it.
inline constexpr std::string_view kRouteNotDeclared = "__route_not_declared__";

// The table, in declaration order.
std::span<const RoutePermission> routePermissions();

// Every key that the table names, each once, in the order of first mention.
std::span<const std::string_view> routePermissionKeys();

// Declared routes that govern only themselves, never a longer path.
bool isExactOnlyRoute(std::string_view route);

// The declared route that governs `path`: the longest declared route that equals it or,
// when not exact-only, is followed in it by "/". None when no declared route matches.
std::optional<std::string_view> guardedRouteFor(std::string_view path);

// Whether any declared route governs `path`.
bool appAllowsRoute(std::string_view path);

// The keys of the governing route; the sentinel alone for an undeclared path.
std::vector<std::string> requiredPermissionsFor(std::string_view path);

}  // namespace app
