/*
 * Holds the menu of the more screen as data and fits it to the current user. visibleSections walks
 * the fixed table, asks canOpen about each route and turns the tiles that pass into translated
 * actions with badges. toolRows and preferenceRows instead return all their rows with a visible
 * flag, and the caller skips the hidden ones. The keys and routes in these tables are views of
 * string literals, so entries can be copied and kept.
 */
#include "features/more/more_menu.h"

#include <ui/lucide.h>

#include <algorithm>

namespace app::more {

namespace {

namespace icons = fw::ui::lucide;
using fw::ui::Color;

// An accent follows the tile, not its section: the "moreFleetOps" section alone uses four of them.
constexpr Color kAdmin = Color::rgb(0x8B5CF6);
constexpr Color kFleet = Color::rgb(0x3B82F6);
constexpr Color kGps = Color::rgb(0x14B8A6);
constexpr Color kPapers = Color::rgb(0xF59E0B);
constexpr Color kAlerts = Color::rgb(0xEF4444);
constexpr Color kPlanning = Color::rgb(0xF97316);
constexpr Color kQuality = Color::rgb(0x22C55E);
constexpr Color kSupply = Color::rgb(0x06B6D4);
constexpr Color kSales = Color::rgb(0xEC4899);

}  // namespace

const std::vector<SectionSpec>& sections() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. A label key is both translated and used by visibleSections to find the tile's badge, so
  // changing one such as "renewTitle" here means changing it where the badges are counted. A route
  // likewise serves both the permission check and the tap.
  static const std::vector<SectionSpec> table{
      {"moreAdminSection",
       {{"newPeopleTitle", "/more/new-people", icons::userPlus, kAdmin},
        {"usersTitle", "/more/users", icons::users, kAdmin},
        {"rolesTitle", "/more/roles", icons::lock, kAdmin},
        {"papersCheckTitle", "/more/papers", icons::clipboardList, kAdmin}}},
      {"moreFleetOps",
       {{"fleetTitle", "/vehicles", icons::truck, kFleet},
        {"moreDrivers", "/more/drivers", icons::contact, kFleet},
        {"basesTitle", "/more/bases", icons::warehouse, kFleet},
        {"gfTitle", "/more/geofences", icons::pentagon, kGps},
        {"rdmTitle", "/more/rendement", icons::gauge, kGps},
        {"spdTitle", "/more/infractions", icons::triangleAlert, kAlerts},
        {"docsTitle", "/more/documents", icons::fileText, kPapers},
        {"renewTitle", "/more/papers/renew", icons::refreshCw, kPapers},
        {"alertsOpsTitle", "/more/alerts", icons::bellRing, kAlerts},
        {"devicesTitle", "/more/devices", icons::radio, kGps},
        {"wiInstallations", "/more/installations", icons::wrench, kGps}}},
      {"morePlanningSection",
       {{"planTitle", "/more/plan", icons::calendar, kPlanning},
        {"planningHomeTitle", "/production", icons::factory, kPlanning},
        {"missionsTitle", "/missions", icons::route, kPlanning},
        {"sitesTitle", "/more/sites", icons::mapPin, kPlanning},
        {"statTitle", "/production/stats", icons::chartNoAxesColumn, kPlanning},
        {"qcLabTitle", "/more/lab", icons::flaskConical, kQuality},
        {"qmNcListTitle", "/quality", icons::circleAlert, kQuality}}},
      {"supDirSectionTitle",
       {{"supTitle", "/supply", icons::warehouse, kSupply},
        {"supDashTitle", "/supply/dashboard", icons::layoutDashboard, kSupply},
        {"supDirTitle", "/supply/directory", icons::building2, kSupply},
        {"supStockTitle", "/supply/stock", icons::package, kSupply},
        {"supMyRequests", "/supply/requests", icons::send, kSupply},
        {"supApprovals", "/supply/approvals", icons::circleCheck, kSupply},
        {"offQuotesTitle", "/supply/quotes", icons::messagesSquare, kSupply},
        {"offOrdersTitle", "/supply/orders", icons::fileText, kSupply},
        {"offReceiptsTitle", "/supply/receipts", icons::download, kSupply},
        {"offInvoicesTitle", "/supply/invoices", icons::paperclip, kSupply},
        {"offValuationTitle", "/supply/valuation", icons::activity, kSupply},
        {"supCountsTitle", "/supply/counts", icons::list, kSupply}}},
      {"crmSectionTitle",
       {{"crmClientsTitle", "/more/clients", icons::users, kSales},
        {"crmInboxTitle", "/more/inbox", icons::inbox, kSales},
        {"crmLeadsTitle", "/more/leads", icons::star, kSales},
        {"crmPipelineTitle", "/more/pipeline", icons::layers, kSales},
        {"crmQuotesTitle", "/more/quotes", icons::fileText, kSales},
        {"crmFollowUpsTitle", "/more/follow-ups", icons::phoneOutgoing, kSales}}},
  };
  return table;
}

std::vector<Section> visibleSections(const CanOpen& canOpen, const Badges& badges, const Translate& translate) {
  std::vector<Section> shown;
  for (const auto& section : sections()) {
    Section visible{section.titleKey, {}};
    for (const auto& entry : section.tiles) {
      if (!canOpen(entry.route)) continue;
      // Label and route become strings of the action's own. The visible flag is simply true,
      // because tiles that may not be opened were skipped above.
      Action action{entry.glyph, translate(entry.labelKey), std::string(entry.route), entry.accent, 0, true};
      // A key without a count keeps badge 0, and a negative count is raised to 0; ActionGrid draws
      // no pill for either.
      if (const auto found = badges.counts.find(entry.labelKey); found != badges.counts.end())
        action.badge = std::max(0, found->second);
      // Added after the translation, so the dictionary text stays free of numbers: with 3 pending,
      // a label X becomes "X (3)".
      if (entry.labelKey == "newPeopleTitle" && badges.pendingPeople >= 1)
        action.label += " (" + std::to_string(badges.pendingPeople) + ")";
      visible.actions.push_back(std::move(action));
    }
    // Keeps a section title from standing over an empty grid.
    if (!visible.actions.empty()) shown.push_back(std::move(visible));
  }
  return shown;
}

// Hidden rows stay in the result, so each row keeps its position and two results can be compared
// index by index. The last two values of a row are visible and highlighted. The driver row depends
// on driverMember alone; canOpen is not asked about its route.
std::vector<MenuEntry> toolRows(const CanOpen& canOpen, bool driverMember) {
  return {
      {"moreAddDevice", "/more/installations/new", icons::plus, canOpen("/more/installations/new"), true},
      {"moreRoutePlayback", "/trips/playback", icons::history, canOpen("/trips/playback"), true},
      // The trip history screen has no other way in: no list or page links to it.
      {"moreTripHistory", "/trips", icons::route, canOpen("/trips"), false},
      {"moreReports", "/more/reports", icons::chartNoAxesColumn, canOpen("/more/reports"), false},
      {"moreDriver", "/more/driver", icons::user, driverMember, false},
  };
}

// With no or one membership there is nothing to switch to, so that row is hidden. The other two
// are always visible, which is why the preferences card never comes out empty.
std::vector<MenuEntry> preferenceRows(std::size_t memberships) {
  return {
      {"moreSwitchOrg", "/orgs", icons::building2, memberships > 1, false},
      {"moreNotif", "/more/notif-settings", icons::bell, true, false},
      {"moreSettings", "/more/settings", icons::settings, true, false},
  };
}

}  // namespace app::more
