// The supply hub and the purchasing dashboard against the scripted supply backend: the
// tiles each set of rights sees, the counters and their badges, the layout at 899 and 900
// pixels, the dashboard's counters and columns, and where a low-stock row leads.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <router/router.h>
#include <support/loopback_reply.h>

#include <set>
#include <string>
#include <vector>

#include "app/support/label_pages.h"
#include "app/support/supply_backend.h"
#include "features/supply/supply_dashboard_model.h"
#include "features/supply/supply_dashboard_screen.h"
#include "features/supply/supply_hub_screen.h"
#include "features/supply/supply_hub_tiles.h"
#include "framework/ui/page_window.h"
#include "navigation/router/route_guard.h"

namespace {

using testsupport::LoopbackReply;

// This order matters beyond the list itself: shownTiles() reports in it, and TilesByRights
// compares whole vectors, so each expected list has to follow it. A tile whose route is absent
// here goes unnoticed by these tests.
const std::vector<std::string> kTileRoutes{
    "/supply/dashboard", "/supply/stock",        "/supply/buy",      "/supply/serve",     "/supply/receive",
    "/supply/counts",    "/supply/requests/new", "/supply/requests", "/supply/approvals", "/supply/suppliers",
    "/supply/quotes",    "/supply/orders",       "/supply/receipts", "/supply/invoices",  "/supply/valuation"};

// A window over the scripted backend with a router that knows the supply locations.
class SupplyScreensRig : public ui_test::PageWindow {
 public:
  SupplyScreensRig() {
    router = std::make_unique<fw::Router>(
        apptest::labelPages({"/supply", "/supply/dashboard", "/supply/requests/:id", "/supply/stock/:id",
                             "/supply/approvals", "/supply/receive", "/supply/stock"},
                            "/supply"));
  }
  // The destructor body runs before the members are destroyed, so the window is closed while the
  // container and the router that its screen was given still exist. Leaving this to the base class
  // would be too late, since bases are destroyed after members.
  ~SupplyScreensRig() { close(); }

  // Looks each known route up by widget name, so the result tells which tiles exist, not where
  // they stand on the screen.
  std::vector<std::string> shownTiles() {
    std::vector<std::string> shown;
    for (const std::string& route : kTileRoutes)
      if (find("supply-tile-" + route)) shown.push_back(route);
    return shown;
  }

  apptest::SupplyBackend backend;
  std::unique_ptr<fw::Router> router;
};

// Makes the route predicate that hubTiles and shownCounters take, answered by the application's
// own RouteGuard so that the model tests follow its rules. The keys are captured by value because
// the predicate outlives the argument.
std::function<bool(std::string_view)> holding(std::vector<std::string> keys) {
  return [keys](std::string_view route) {
    app::RouteAccess access;
    access.heldKeys = keys;
    return app::RouteGuard(access).routeAllowed(route);
  };
}

}  // namespace

TEST(SupplyHubScreen, TilesByRights) {
  const std::vector<std::pair<std::set<std::string>, std::vector<std::string>>> cases{
      {{"stock.read"}, {"/supply/dashboard", "/supply/stock"}},
      {{"purchasing.request"}, {"/supply/dashboard", "/supply/requests/new", "/supply/requests"}},
      {{"stock.manage"},
       {"/supply/dashboard", "/supply/stock", "/supply/serve", "/supply/receive", "/supply/counts",
        "/supply/receipts"}},
      {{"suppliers.evaluate"}, {}},
  };
  for (const auto& [held, tiles] : cases) {
    // Names the case after its first key, which requires every case to hold at least one right.
    SCOPED_TRACE(*held.begin());
    SupplyScreensRig rig;
    rig.backend.script();
    rig.backend.hold(held);
    rig.show(*Gtk::make_managed<app::supply::SupplyHubScreen>(rig.backend.container(), *rig.router), 1000, 800);
    // Either outcome ends the wait, so a hub that is wrongly empty, or wrongly filled, fails at
    // the comparisons below and not as a timeout.
    ASSERT_TRUE(rig.waitFor([&] { return rig.find("supply-hub-list") || rig.find("supply-empty"); }));
    EXPECT_EQ(rig.shownTiles(), tiles);
    EXPECT_EQ(rig.find("supply-empty") != nullptr, tiles.empty());
  }
}

TEST(SupplyHubScreen, BadgesFollowTheCountersAndAFailedSummaryLeavesNone) {
  for (const bool failing : {false, true}) {
    SCOPED_TRACE(failing ? "500" : "answered");
    SupplyScreensRig rig;
    rig.backend.server.on("GET", apptest::SupplyBackend::api("/purchasing/summary"),
                          failing ? LoopbackReply::json(500, "{}")
                                  : LoopbackReply::json(200, R"({"ordersAwaitingDelivery": 2, "lowStock": 0,
                                                                 "myOpenRequests": 4})"));
    rig.backend.script();
    rig.backend.hold({"stock.manage", "purchasing.request"});
    rig.show(*Gtk::make_managed<app::supply::SupplyHubScreen>(rig.backend.container(), *rig.router), 1000, 800);
    // This proves only that the request reached the server, not that the hub has handled the
    // reply.
    ASSERT_TRUE(rig.waitFor([&] { return rig.backend.server.countOf("GET", "/api/v1/purchasing/summary") == 1; }));
    // A failed summary brings no widget to wait for, so the condition holds at once in that round;
    // the answered round waits for a badge, which shows that the counters have arrived.
    ASSERT_TRUE(rig.waitFor([&] { return failing || rig.find("supply-tile-badge-/supply/receive"); }));
    ui_test::pumpPending();
    // Six tiles come from stock.manage and three from purchasing.request, with the dashboard in
    // both: 6 + 3 - 1 = 8. The failing round expects the same number, as tiles depend on rights
    // and not on the summary.
    EXPECT_EQ(rig.shownTiles().size(), 8u);
    if (failing) {
      for (const std::string& route : kTileRoutes) EXPECT_EQ(rig.find("supply-tile-badge-" + route), nullptr);
      continue;
    }
    EXPECT_EQ(rig.findAs<Gtk::Label>("supply-tile-badge-/supply/receive")->get_text(), "2");
    EXPECT_EQ(rig.findAs<Gtk::Label>("supply-tile-badge-/supply/requests")->get_text(), "4");
    EXPECT_EQ(rig.find("supply-tile-badge-/supply/stock"), nullptr);  // 0 shows none
    EXPECT_EQ(rig.find("supply-tile-badge-/supply/receipts"), nullptr);
    // A tap pushes the tile's route.
    ASSERT_TRUE(rig.press("supply-tile-/supply/receive"));
    EXPECT_EQ(rig.router->location().path(), "/supply/receive");
  }
}

TEST(SupplyHubScreen, GridFrom900AndAListBelow) {
  for (const auto& [width, grid] : {std::pair{899, false}, std::pair{900, true}}) {
    SCOPED_TRACE(width);
    SupplyScreensRig rig;
    rig.backend.script();
    rig.backend.hold({"stock.manage"});
    auto& hub =
        rig.show(*Gtk::make_managed<app::supply::SupplyHubScreen>(rig.backend.container(), *rig.router), width, 700);
    // The size is allocated while the main loop runs, so the width is awaited before the layout is
    // judged. A window that gets another width stops the test here instead of passing for a wrong
    // layout.
    ASSERT_TRUE(rig.waitFor([&] { return hub.get_allocated_width() == width; }));
    ASSERT_TRUE(rig.waitFor([&] { return rig.find(grid ? "supply-hub-grid" : "supply-hub-column") != nullptr; }));
    // The other layout must be absent, not merely joined by the right one.
    EXPECT_EQ(rig.find(grid ? "supply-hub-column" : "supply-hub-grid"), nullptr);
  }
}

TEST(SupplyHubTiles, CountersAndColumns) {
  const auto tilesWith = [](const char* json) {
    const auto summary = app::supply::SupplySummary::fromJson(fw::Json::parse(json));
    return app::supply::hubTiles(summary, holding({"stock.manage", "purchasing.approve"}));
  };
  // Gives a copy, so the tile stays valid after the temporary vector it came from is gone. A
  // missing tile throws, which fails the test; the badge checks below therefore also prove that
  // the tile is there.
  const auto receiving = [](const std::vector<app::supply::HubTile>& tiles) {
    for (const auto& tile : tiles)
      if (tile.route == "/supply/receive") return tile;
    throw std::runtime_error("no receiving tile");
  };
  EXPECT_EQ(receiving(tilesWith(R"({"ordersAwaitingDelivery": 2})")).count, 2);
  // The receiving tile adds two counters: 2 orders awaiting delivery + 3 receipts to check = 5.
  EXPECT_EQ(receiving(tilesWith(R"({"ordersAwaitingDelivery": 2, "receiptsToCheck": 3})")).count, 5);
  EXPECT_FALSE(receiving(tilesWith("{}")).showsBadge());
  // Without a summary the tile is still offered, only without a badge.
  EXPECT_FALSE(receiving(app::supply::hubTiles(std::nullopt, holding({"stock.manage"}))).showsBadge());
  const auto approvals =
      app::supply::hubTiles(app::supply::SupplySummary::fromJson(fw::Json::parse(R"({"awaitingMyApproval": 1})")),
                            holding({"purchasing.approve"}));
  // Asserted, not expected, because the next line reads index 1.
  ASSERT_EQ(approvals.size(), 2u);
  EXPECT_EQ(approvals[1].badge(), 0xDC3545u);
  for (const auto& [width, columns] :
       std::vector<std::pair<int, int>>{{900, 2}, {1084, 2}, {1085, 3}, {1600, 3}, {1617, 4}})
    EXPECT_EQ(app::supply::hubColumns(width), columns) << width;
}

TEST(SupplyDashboardModel, CountersColumnsAndTargets) {
  const auto summary = app::supply::SupplySummary::fromJson(
      fw::Json::parse(R"({"awaitingMyApproval": 0, "receiptsToCheck": 3, "invoicesDisputed": 2, "other": 9})"));
  // Two of the four keys remain: "other" is no known counter, and the disputed invoices are not
  // shown for these rights. A counter at 0 stays listed but is not alarmed, unlike a hub tile,
  // which drops its badge at 0.
  const auto shown = app::supply::shownCounters(summary, holding({"purchasing.approve", "stock.manage"}));
  ASSERT_EQ(shown.size(), 2u);
  // The key is a C string, so its contents are compared rather than its address.
  EXPECT_STREQ(shown[0].entry->summaryKey, "awaitingMyApproval");
  EXPECT_FALSE(shown[0].alarmed());
  EXPECT_STREQ(shown[1].entry->summaryKey, "receiptsToCheck");
  EXPECT_TRUE(shown[1].alarmed());
  EXPECT_EQ(app::supply::shownCounters(summary, holding({"purchasing.read"})).size(), 1u);  // the disputed invoices
  EXPECT_TRUE(app::supply::shownCounters(std::nullopt, holding({"stock.manage"})).empty());
  for (const auto& [width, columns] :
       std::vector<std::pair<int, int>>{{559, 2}, {560, 3}, {899, 3}, {900, 4}, {1000, 4}, {1399, 4}, {1400, 5}})
    EXPECT_EQ(app::supply::dashboardColumns(width), columns) << width;
  // Both ratios are exact in binary, so comparing them with plain equality is sound.
  EXPECT_EQ(app::supply::dashboardTileAspect(899), 1.25);
  EXPECT_EQ(app::supply::dashboardTileAspect(900), 1.5);
  app::supply::StockAlert alert;
  // An unescaped slash would split the id into two path segments, and the location would no longer
  // match "/supply/stock/:id".
  alert.id = "a/b";
  EXPECT_EQ(app::supply::alertLocation(alert, true), "/supply/stock/a%2Fb");
  // An unescaped question mark would start the query and cut the id down to "r".
  alert.openRequestId = "r?1";
  EXPECT_EQ(app::supply::alertLocation(alert, true), "/supply/requests/r%3F1");
  // With false the open request is ignored, and the same alert leads to its stock item.
  EXPECT_EQ(app::supply::alertLocation(alert, false), "/supply/stock/a%2Fb");
}

TEST(SupplyDashboardScreen, TilesLowStockAndWhereARowLeads) {
  for (const bool requester : {true, false}) {
    SCOPED_TRACE(requester ? "a requester" : "a storekeeper");
    SupplyScreensRig rig;
    // Here the counters sit inside a "summary" object, while the hub test sends them at the top
    // level; both shapes have to be read.
    rig.backend.server.on("GET", apptest::SupplyBackend::api("/purchasing/summary"),
                          LoopbackReply::json(200, R"({"summary": {"awaitingMyApproval": 0, "receiptsToCheck": 3,
                                                       "invoicesDisputed": 1, "unknown": 4}})"));
    // The two rows differ on purpose: the first has an open request but no threshold, the second a
    // threshold, no request and an id that needs escaping.
    rig.backend.server.on("GET", apptest::SupplyBackend::api("/stock/alerts"),
                          LoopbackReply::json(200, R"({"items": [{"id": "i1", "name": "Filtre", "unit": "PCS",
                              "quantity": 1, "openRequestId": "r1"}, {"id": "a/b", "name": "Courroie", "unit": "m3",
                              "quantity": 0.5, "threshold": 2}]})"));
    rig.backend.script();
    std::set<std::string> held{"purchasing.approve", "stock.manage"};
    if (requester) held.insert("purchasing.request");
    rig.backend.hold(held);
    rig.show(*Gtk::make_managed<app::supply::SupplyDashboardScreen>(rig.backend.container(), *rig.router), 1000, 900);
    // Counters and alerts come from separate requests that may finish in either order, so one
    // widget of each is awaited.
    ASSERT_TRUE(rig.waitFor([&] { return rig.find("supply-alert-1") && rig.find("supply-kpi-receiptsToCheck"); }));
    EXPECT_NE(rig.find("supply-kpi-awaitingMyApproval"), nullptr);
    EXPECT_EQ(rig.find("supply-kpi-invoicesDisputed"), nullptr);
    EXPECT_EQ(rig.find("supply-kpi-unknown"), nullptr);
    EXPECT_EQ(rig.findAs<Gtk::Label>("supply-kpi-count-receiptsToCheck")->get_text(), "3");
    EXPECT_EQ(rig.findAs<Gtk::Label>("supply-low-stock-chip")->get_text(), "2");
    // A missing threshold reads as 0, and the unit code "PCS" is shown as "pcs".
    EXPECT_EQ(rig.findAs<Gtk::Label>("supply-alert-line-0")->get_text(), "1 pcs · Threshold 0 pcs");
    EXPECT_EQ(rig.findAs<Gtk::Label>("supply-alert-line-1")->get_text(), "0.5 m³ · Threshold 2 m³");
    ASSERT_TRUE(rig.press("supply-alert-0"));
    // The first row has an open request, so it leads there for a requester; the storekeeper lacks
    // purchasing.request and gets the stock item.
    EXPECT_EQ(rig.router->location().path(), requester ? "/supply/requests/r1" : "/supply/stock/i1");
    // Returns to the dashboard so that the second row can be pressed.
    rig.router->pop();
    ASSERT_TRUE(rig.press("supply-alert-1"));
    // The id comes back decoded: the location carries "a%2Fb" and the page receives "a/b". This
    // row has no open request, so both rounds lead to the stock item.
    EXPECT_EQ(rig.router->location().pathParameter("id"), "a/b");
  }
}

TEST(SupplyDashboardScreen, NoAlertsAndAFailedListWithItsRetry) {
  SupplyScreensRig rig;
  // One reply for each load of the list, in order: the first showing, the refresh that fails, and
  // the retry that succeeds.
  rig.backend.server.on("GET", apptest::SupplyBackend::api("/stock/alerts"),
                        testsupport::LoopbackServer::sequence({LoopbackReply::json(200, R"({"items": []})"),
                                                               LoopbackReply::json(503, "{}"),
                                                               LoopbackReply::json(200, R"({"items": []})")}));
  rig.backend.server.on("GET", apptest::SupplyBackend::api("/purchasing/summary"), LoopbackReply::json(200, "{}"));
  rig.backend.script();
  rig.backend.hold({"stock.read"});
  auto& screen =
      rig.show(*Gtk::make_managed<app::supply::SupplyDashboardScreen>(rig.backend.container(), *rig.router), 800, 800);
  ASSERT_TRUE(rig.waitFor([&] { return rig.find("supply-low-stock-empty") != nullptr; }));
  EXPECT_EQ(rig.findAs<Gtk::Label>("supply-low-stock-chip")->get_text(), "0");
  EXPECT_EQ(rig.findAs<Gtk::Label>("supply-low-stock-empty")->get_text(), "Nothing is below its threshold.");
  EXPECT_NE(rig.find("supply-dash-no-counters"), nullptr);
  ASSERT_TRUE(rig.press("supply-dashboard-refresh"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.find("supply-error") != nullptr; }));
  // The refresh asks for the counters again as well as the alerts.
  EXPECT_EQ(rig.backend.server.countOf("GET", "/api/v1/purchasing/summary"), 2u);
  ASSERT_TRUE(rig.press("supply-error-action"));
  // Waiting for the empty text ensures that the third reply has arrived before the requests are
  // counted.
  ASSERT_TRUE(rig.waitFor([&] { return rig.find("supply-low-stock-empty") != nullptr; }));
  EXPECT_EQ(rig.backend.server.countOf("GET", "/api/v1/stock/alerts"), 3u);
  // The retry reloads the counters too, although only the alerts had failed: first load, refresh
  // and retry make 3 of each.
  EXPECT_EQ(rig.backend.server.countOf("GET", "/api/v1/purchasing/summary"), 3u);
  (void)screen;
}
