/*
 * Ties routes to the permission keys that open them and answers questions about a path from that
 * table. A path is matched to the longest route that governs it, and that single row gives the
 * keys, the declared route and whether the path is known at all. A row without keys asks for no
 * permission, while a path with no row is undeclared and the route guard refuses it. The distinct
 * keys of all rows also form the list from which the held keys of RouteAccess are gathered.
 */
#include "navigation/router/route_permissions.h"

#include <algorithm>
#include <array>

namespace app {

namespace {

using Keys = std::vector<std::string_view>;

// The key sets named here are shared by several rows or kept apart for reading; a change to this
// one alters both "/alerts" and "/more/alerts". The table copies them when it is first asked for,
// so that must not happen during another file's static initialisation.
const Keys kAlertsKeys{"alerts.read", "alerts.read_assigned", "concrete.requests.create", "concrete.requests.read_own"};
const Keys kTripsKeys{"gps.history.read", "gps.events.read"};
const Keys kExportKeys{"gps.export", "reports.export"};
const Keys kInstallKeys{"gps.devices.manage"};
const Keys kDocumentKeys{"maintenance.read", "maintenance.manage"};
// Either key opens the site and base lists, but "/more/bases/new" has a row of its own that takes
// "sites.manage" alone.
const Keys kSiteKeys{"sites.read", "sites.manage"};
const Keys kCrmKeys{"crm.read", "crm.manage"};
const Keys kQualityReportKeys{"quality.report", "quality.manage"};
const Keys kStockManageKeys{"stock.manage"};
const Keys kRequestKeys{"purchasing.request"};
const Keys kPurchasingReadKeys{"purchasing.read"};

// Built once, on the first call, and kept for the rest of the run, so pointers and spans into it
// stay valid. Row order does not affect matching, as the longest route wins, but it sets the order
// of routePermissionKeys. A row for a subpage replaces its parent's keys and does not add to them,
// so a stricter or looser subpage needs its full set written out.
const std::vector<RoutePermission>& table() {
  static const std::vector<RoutePermission> rows{
      {"/home",
       {"vehicles.read", "vehicles.read_assigned", "gps.live.read", "gps.live.read_assigned", "drivers.read",
        "drivers.update", "gps.devices.read", "gps.devices.manage", "maintenance.read", "maintenance.manage",
        "alerts.read", "alerts.read_assigned", "users.manage", "users.requests.review", "planning.read",
        "concrete.requests.create", "deliveries.read", "deliveries.read_assigned", "missions.read",
        "missions.read_assigned", "plant.read", "lab.read", "quality.report", "stock.read", "stock.manage",
        "purchasing.read", "purchasing.request", "purchasing.approve", "purchasing.manage",
        "purchasing.invoices.manage", "stock.value.read", "suppliers.evaluate"}},
      {"/alerts", kAlertsKeys},
      {"/more/alerts", kAlertsKeys},
      {"/more", {}},
      {"/orgs", {}},
      {"/no-access", {}},
      {"/more/driver", {}},
      {"/more/notif-settings", {}},
      {"/more/profile", {}},
      {"/more/settings", {}},
      {"/more/offline", {}},
      {"/more/sync", {}},
      {"/chat", {"communications.messages.read", "communications.messages.use"}},
      {"/call", {"communications.calls.use"}},
      {"/calls", {"communications.agreements.confirm"}},
      {"/map", {"gps.live.read", "gps.live.read_assigned"}},
      {"/vehicles", {"vehicles.read", "vehicles.read_assigned"}},
      {"/vehicles/new", {"vehicles.create"}},
      {"/trips", kTripsKeys},
      {"/trips/playback", kTripsKeys},
      {"/more/reports", {"reports.export"}},
      {"/more/rendement", kExportKeys},
      {"/more/infractions", kExportKeys},
      {"/more/devices", {"gps.devices.read", "gps.devices.manage"}},
      {"/more/installations", kInstallKeys},
      {"/more/installations/new", kInstallKeys},
      {"/more/add-device", kInstallKeys},
      {"/more/documents", kDocumentKeys},
      {"/more/papers/renew", kDocumentKeys},
      {"/more/drivers", {"drivers.read", "drivers.create", "drivers.update", "drivers.delete"}},
      {"/more/papers", {"users.manage", "drivers.update", "maintenance.manage"}},
      {"/more/users", {"users.read", "users.manage"}},
      {"/more/roles", {"roles.read", "roles.manage"}},
      {"/more/new-people", {"users.manage", "users.requests.review"}},
      {"/more/plan",
       {"planning.read", "deliveries.read", "deliveries.allocate", "deliveries.read_assigned",
        "concrete.requests.create", "concrete.requests.read_own"}},
      {"/more/sites", kSiteKeys},
      {"/more/bases", kSiteKeys},
      {"/more/bases/new", {"sites.manage"}},
      {"/more/geofences", {"gps.geofences.read", "gps.geofences.manage"}},
      {"/more/clients", kCrmKeys},
      {"/more/leads", kCrmKeys},
      {"/more/pipeline", kCrmKeys},
      {"/more/quotes", kCrmKeys},
      {"/more/follow-ups", kCrmKeys},
      {"/more/inbox", kCrmKeys},
      {"/missions", {"missions.read", "missions.read_assigned"}},
      {"/production", {"plant.read", "planning.read"}},
      {"/production/quality", {"plant.read", "deliveries.load", "lab.read", "deliveries.read"}},
      {"/production/batch", {"plant.read", "lab.read", "deliveries.load", "deliveries.read", "planning.read"}},
      {"/production/stats", {"plant.read", "planning.read", "deliveries.read"}},
      {"/more/lab", {"lab.read", "lab.manage"}},
      {"/more/lab/new", {"lab.manage"}},
      {"/quality", {"quality.report", "quality.read", "quality.manage"}},
      {"/quality/nc/new", kQualityReportKeys},
      {"/quality/complaints/new", kQualityReportKeys},
      {"/supply",
       {"stock.read", "stock.manage", "purchasing.read", "purchasing.request", "purchasing.approve",
        "purchasing.manage", "purchasing.invoices.manage", "stock.value.read", "suppliers.evaluate"}},
      {"/supply/dashboard",
       {"purchasing.read", "purchasing.request", "purchasing.approve", "purchasing.manage", "stock.read",
        "stock.manage"}},
      {"/supply/stock", {"stock.read", "stock.manage"}},
      {"/supply/receive", kStockManageKeys},
      {"/supply/serve", kStockManageKeys},
      {"/supply/check", kStockManageKeys},
      {"/supply/counts", kStockManageKeys},
      {"/supply/buy", {"purchasing.manage"}},
      {"/supply/requests", kRequestKeys},
      {"/supply/requests/new", kRequestKeys},
      {"/supply/approvals", {"purchasing.approve"}},
      {"/supply/directory", kPurchasingReadKeys},
      {"/supply/suppliers", kPurchasingReadKeys},
      {"/supply/orders", kPurchasingReadKeys},
      {"/supply/quotes", kPurchasingReadKeys},
      {"/supply/receipts", {"purchasing.read", "stock.manage"}},
      {"/supply/invoices", {"purchasing.invoices.manage", "purchasing.read"}},
      {"/supply/valuation", {"stock.value.read"}},
      {"/client", {"client.portal.use"}},
  };
  return rows;
}

// These routes do not cover their subpaths. If "/more" did, a subpage without a row would fall to
// the "/more" row, whose key set is empty, and would open for everyone instead of being
// undeclared.
constexpr std::array<std::string_view, 5> kExactOnly{"/home", "/map", "/more", "/orgs", "/no-access"};

bool governs(std::string_view route, std::string_view path) {
  if (route == path) return true;
  if (isExactOnlyRoute(route)) return false;
  // A longer path must continue with "/" right after the route. "/vehicles" has 9 characters, so
  // "/vehicles/12" matches with "/" at index 9, and "/vehiclesx" does not. The size test comes
  // first so that the index exists.
  return path.size() > route.size() && path.starts_with(route) && path[route.size()] == '/';
}

// Scans the whole table and keeps the longest match, or null when there is none. For
// "/production/quality/7" the row "/production" (11 characters) is found first and then gives way
// to "/production/quality" (19).
const RoutePermission* governingRow(std::string_view path) {
  const RoutePermission* best = nullptr;
  for (const auto& row : table())
    if (governs(row.route, path) && (!best || row.route.size() > best->route.size())) best = &row;
  return best;
}

}  // namespace

std::span<const RoutePermission> routePermissions() { return table(); }

// Keys keep the order of their first appearance: "/home" gives its whole set, then "/alerts" adds
// only "concrete.requests.read_own". The held keys are collected in this order, and RouteAccess
// compares them as vectors, so a fixed order lets equal rights compare equal.
std::span<const std::string_view> routePermissionKeys() {
  static const std::vector<std::string_view> keys = [] {
    std::vector<std::string_view> all;
    for (const auto& row : table())
      for (auto key : row.keys)
        if (std::find(all.begin(), all.end(), key) == all.end()) all.push_back(key);
    return all;
  }();
  return keys;
}

bool isExactOnlyRoute(std::string_view route) {
  return std::find(kExactOnly.begin(), kExactOnly.end(), route) != kExactOnly.end();
}

std::optional<std::string_view> guardedRouteFor(std::string_view path) {
  // Gives the row's route and not the path asked about: "/missions/5" gives "/missions".
  if (const auto* row = governingRow(path)) return row->route;
  return std::nullopt;
}

// Tells only that some row governs the path, not that the user holds a key for it.
bool appAllowsRoute(std::string_view path) { return governingRow(path) != nullptr; }

std::vector<std::string> requiredPermissionsFor(std::string_view path) {
  const auto* row = governingRow(path);
  // The marker sets an undeclared path apart from a declared one without keys, which gives an
  // empty list.
  if (!row) return {std::string(kRouteNotDeclared)};
  // The keys are alternatives: the route guard is content with any one of them.
  return {row->keys.begin(), row->keys.end()};
}

}  // namespace app
