// The customer's home under Xvfb over a loopback backend with a clock of the test's own:
// the 30 s reload of the orders in progress only while they show, the order cards' chips
// and volumes, the history back to the orders in progress after a sent request, and the
// account tab's rows.
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <ui/dropdown.h>

#include <nlohmann/json.hpp>

#include "app/data/manual_clock.h"
#include "client_rig.h"
#include "data/client/client_providers.h"
#include "features/client/client_home_screen.h"
#include "features/client/client_timers.h"
#include "navigation/router/route_opening.h"

using namespace clienttest;
using namespace std::chrono_literals;

namespace {

const char* kHomeOrders = "/api/v1/client/orders";

struct HomeRig : ClientRig {
  HomeRig() {
    h.extraOverrides.push_back(app::clientTimersProvider.overrideWithValue(clock.timers()));
    h.server.on("GET", "/api/v1/client/me",
                LoopbackReply::json(200, R"({"customer": {"name": "Amrani", "commercialRegistration": "RC",
                                             "taxId": "NIF", "phone": "021"}, "organization": {"name": "Est"}})"));
    h.server.on("GET", "/api/v1/client/sites",
                LoopbackReply::json(200, R"({"sites": [{"id": "s1", "name": "Villa"}]})"));
    h.server.on("GET", kHomeOrders, [this](const RecordedRequest& r) {
      if (r.rawQuery == "scope=history")
        return LoopbackReply::json(200, R"({"orders": [{"id": "h1", "status": "delivered", "requestedVolumeM3": 12,
                                                       "deliveredVolumeM3": 12}]})");
      LoopbackReply reply = failActive ? LoopbackReply::json(500, "{}") : LoopbackReply::json(200, activeOrders);
      return holdActive ? LoopbackReply::heldUntilReleased(std::move(reply)) : reply;
    });
  }
  app::ClientHomeScreen& open() {
    screen = &show(*Gtk::make_managed<app::ClientHomeScreen>(container(), *router));
    return *screen;
  }
  std::size_t activeLoads() const {
    std::size_t n = 0;
    for (const auto& r : h.server.requests())
      if (r.path == kHomeOrders && r.rawQuery == "scope=active") ++n;
    return n;
  }
  // Lets the loop answer every request in flight.
  void settle() {
    waitFor([&] { return h.server.waitingCount() == 0; });
    ui_test::pumpPending();
  }
  sync_testing::ManualClock clock;
  app::ClientHomeScreen* screen = nullptr;
  bool failActive = false;  // the orders in progress answer 500
  bool holdActive = false;  // each answer of the orders in progress waits for releaseHeld
  // What the orders in progress answer.
  std::string activeOrders = R"({"orders": [{"id": "a1", "status": "confirmed", "requestedVolumeM3": 12,
                                             "deliveredVolumeM3": 4.5, "tripsTotal": 3, "tripsDelivered": 1,
                                             "site": {"id": "s1", "name": "Villa"},
                                             "nextTrip": {"eta": {"basis": "plan"}}}]})";
};

}  // namespace

TEST(ClientHome, TheOrderCardsChipsAndVolumes) {
  HomeRig rig;
  rig.open();
  ASSERT_TRUE(rig.waitShown("client-order-a1"));
  EXPECT_EQ(rig.textOf("client-order-status"), "Awaiting approval");
  EXPECT_EQ(rig.textOf("client-order-volumes"), "4.5 m³ / 12 m³ · 1/3 trucks");
  EXPECT_EQ(rig.textOf("client-order-eta"), "Time to be confirmed");
  EXPECT_EQ(rig.textOf("client-order-not-pinned"), "Not on the map yet: no arrival time");
  EXPECT_EQ(rig.findAs<fw::ui::AppBar>("client-home-bar")->title(), "Amrani");
  ASSERT_TRUE(rig.press("client-segment-history"));
  ASSERT_TRUE(rig.waitShown("client-order-h1"));
  EXPECT_FALSE(rig.find("client-order-status"));
  ASSERT_TRUE(rig.press("client-order-h1"));
  EXPECT_EQ(rig.path(), "/client/orders/h1");
}

TEST(ClientHome, TheOrdersInProgressReloadEvery30sOnlyWhileTheyShow) {
  HomeRig rig;
  rig.open();
  ASSERT_TRUE(rig.waitShown("client-order-a1"));
  rig.settle();
  EXPECT_EQ(rig.activeLoads(), 1u);
  rig.clock.advance(29s);
  rig.settle();
  EXPECT_EQ(rig.activeLoads(), 1u);
  rig.clock.advance(1s);
  ASSERT_TRUE(rig.waitFor([&] { return rig.activeLoads() == 2u; }));
  rig.settle();

  rig.screen->showHistory(true);
  rig.settle();
  rig.clock.advance(30s);
  rig.settle();
  EXPECT_EQ(rig.activeLoads(), 2u);

  rig.screen->showHistory(false);
  rig.screen->selectTab(app::ClientHomeScreen::Tab::sites);
  rig.settle();
  rig.clock.advance(30s);
  rig.settle();
  EXPECT_EQ(rig.activeLoads(), 2u);

  rig.screen->selectTab(app::ClientHomeScreen::Tab::orders);
  rig.settle();
  rig.clock.advance(30s);
  ASSERT_TRUE(rig.waitFor([&] { return rig.activeLoads() >= 3u; }));
  rig.settle();
  const std::size_t before = rig.activeLoads();
  rig.close();
  rig.clock.advance(60s);
  ui_test::pumpPending();
  EXPECT_EQ(rig.activeLoads(), before);
  EXPECT_EQ(rig.clock.pendingCount(), 0u);
}

// Pulled down past its top, the list of orders asks for them again; a pull at its bottom
// does nothing.
TEST(ClientHome, APullReloadsTheOrders) {
  HomeRig rig;
  rig.open();
  ASSERT_TRUE(rig.waitShown("client-order-a1"));
  rig.settle();
  auto* list = rig.findAs<Gtk::ScrolledWindow>("client-orders-scroller");
  ASSERT_NE(list, nullptr);
  g_signal_emit_by_name(list->gobj(), "edge-overshot", GTK_POS_BOTTOM);
  rig.settle();
  EXPECT_EQ(rig.activeLoads(), 1u);
  g_signal_emit_by_name(list->gobj(), "edge-overshot", GTK_POS_TOP);
  ASSERT_TRUE(rig.waitFor([&] { return rig.activeLoads() == 2u; }));
  rig.settle();
}

TEST(ClientHome, TheAccountRowsOpenTheirPlaces) {
  const struct {
    const char* row;
    const char* path;
  } cases[] = {{"client-my-company", "/client/company"}, {"client-my-complaints", "/client/complaints"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    HomeRig rig;
    rig.open();
    ASSERT_TRUE(rig.press("client-tab-account"));
    ASSERT_TRUE(rig.waitShown("client-account-card"));
    EXPECT_EQ(rig.textOf("client-account-name"), "Amrani");
    ASSERT_TRUE(rig.press(c.row));
    EXPECT_EQ(rig.path(), c.path);
  }
}

TEST(ClientHome, ASentRequestBringsTheOrdersInProgressBack) {
  HomeRig rig;
  rig.h.server.on("GET", "/api/v1/client/mixes",
                  LoopbackReply::json(200, R"({"mixes": [{"id": "m1", "code": "B25"}]})"));
  rig.h.server.on("POST", kHomeOrders, LoopbackReply::json(201, R"({"order": {"id": "n1"}})"));
  auto& screen = rig.open();
  ASSERT_TRUE(rig.press("client-segment-history"));
  ASSERT_TRUE(rig.waitShown("client-order-h1"));
  ASSERT_TRUE(rig.press("client-request-order"));
  ASSERT_TRUE(
      rig.waitFor([&] { return rig.sensitive("client-request-send") && rig.shows("client-request-site-combo"); }));
  rig.findAs<fw::ui::Dropdown>("client-request-site")->setSelected("s1");
  ASSERT_TRUE(rig.press("client-request-send"));
  ASSERT_TRUE(rig.waitFor([&] { return !screen.history(); }));
  ASSERT_TRUE(rig.waitShown("client-order-a1"));
  EXPECT_EQ(rig.sent("POST", kHomeOrders).size(), 1u);
}

// Scrolled down to the cards, the customer keeps reading where they were across a reload
// that changes what the cards say: the cards change in place and the view stays put.
TEST(ClientHome, AReloadWithNewFiguresKeepsTheCardsAndTheirPlace) {
  HomeRig rig;
  const auto answerWith = [&](int delivered) {
    fw::Json orders = fw::Json::array();
    for (int n = 1; n <= 12; ++n)
      orders.push_back({{"id", "a" + std::to_string(n)},
                        {"status", "confirmed"},
                        {"requestedVolumeM3", 12},
                        {"deliveredVolumeM3", delivered},
                        {"tripsTotal", 3},
                        {"tripsDelivered", delivered},
                        {"nextTrip", {{"eta", {{"basis", "plan"}}}}}});
    rig.activeOrders = fw::Json{{"orders", orders}}.dump();
  };
  answerWith(1);
  rig.screen = &rig.show(*Gtk::make_managed<app::ClientHomeScreen>(rig.container(), *rig.router), 900, 600);
  ASSERT_TRUE(rig.waitFor([&] { return rig.find("client-order-a12") != nullptr; }));
  rig.settle();
  auto adjustment = rig.findAs<Gtk::ScrolledWindow>("client-orders-scroller")->get_vadjustment();
  ASSERT_TRUE(rig.waitFor([&] { return adjustment->get_upper() - adjustment->get_page_size() > 700; }));
  adjustment->set_value(700);
  ui_test::pumpPending();
  Gtk::Widget* card = rig.find("client-order-a7");

  // The reload's answer is held while the window lays itself out, as a slow network would.
  answerWith(2);
  rig.holdActive = true;
  rig.clock.advance(30s);
  ASSERT_TRUE(rig.waitFor([&] { return rig.activeLoads() == 2u; }));
  ui_test::pumpPending();
  rig.window.check_resize();
  EXPECT_EQ(adjustment->get_value(), 700) << "while reloading";
  ASSERT_TRUE(rig.waitFor([&] { return rig.h.server.releaseHeld() == 1; }));
  rig.settle();
  ASSERT_TRUE(rig.waitFor([&] { return rig.textOf("client-order-volumes").rfind("2 m³ /", 0) == 0; }));
  ui_test::pumpPending();
  EXPECT_EQ(rig.find("client-order-a7"), card);
  EXPECT_EQ(adjustment->get_value(), 700);
}

// A reload that fails says so, as the first load does, rather than leaving the old cards
// as if they were fresh.
TEST(ClientHome, AFailedReloadShowsTheFailure) {
  HomeRig rig;
  rig.open();
  ASSERT_TRUE(rig.waitShown("client-order-a1"));
  rig.settle();
  rig.failActive = true;
  rig.clock.advance(30s);
  ASSERT_TRUE(rig.waitShown("client-orders-error"));
  EXPECT_FALSE(rig.find("client-order-a1"));
  rig.settle();
}

// The account's settings and security pages live in the staff's "More" branch; a customer
// who opens one from the portal and steps back comes back to the portal, never to the
// staff's "More" page below it.
TEST(ClientHome, TheAccountsStaffPagesStepBackToThePortal) {
  for (const char* row : {"client-settings", "client-security"}) {
    SCOPED_TRACE(row);
    HomeRig rig;
    fw::RouterOptions options;
    options.routes.push_back(apptest::labelPage("/client"));
    std::vector<fw::ShellBranch> branches;
    for (const char* root : {"/home", "/map", "/chat"}) branches.push_back({{apptest::labelPage(root)}, root});
    branches.push_back(
        {{apptest::labelPage("/more", {apptest::labelPage("settings"), apptest::labelPage("profile")})}, "/more"});
    options.routes.push_back(fw::Route::shell(std::move(branches)));
    options.initialLocation = "/client";
    rig.router = std::make_unique<fw::Router>(std::move(options));
    rig.open();
    ASSERT_TRUE(rig.press("client-tab-account"));
    ASSERT_TRUE(rig.press(row));
    EXPECT_NE(rig.path(), "/client");
    app::takeBackStep(rig.container(), *rig.router);
    EXPECT_EQ(rig.path(), "/client");
  }
}
