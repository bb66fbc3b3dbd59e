// The planning customers walked as a new user would, against a loopback server, in English
// and in Arabic: a search by part of a name, a customer the server calls a possible
// duplicate created anyway, a customer's history, a month back, a delivery note opened
// and the call button pressed. With PRODUCTION_DEMO_SHOTS set to a directory, each state
// is saved there as a PNG.
#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>
#include <router/router.h>
#include <ui/find_widget.h>
#include <ui/text_field.h>
#include <ui/window_host.h>

#include <nlohmann/json.hpp>

#include "app/data/manual_clock.h"
#include "app/data/shared_data_rig.h"
#include "app/production/demo_shots.h"
#include "app/support/label_pages.h"
#include "base/i18n/locale_provider.h"
#include "components/url_opener_provider.h"
#include "data/orgs/org_providers.h"
#include "features/production/customer_history_screen.h"
#include "features/production/planning_clients_screen.h"
#include "framework/ui/ui_test_support.h"
#include "navigation/router/route_access_provider.h"
#include "navigation/router/route_table_provider.h"

using namespace shared_data;

namespace {

// The plant's customers; a search keeps those whose name holds the searched text.
LoopbackReply demoCustomersFor(const RecordedRequest& request) {
  // Between them the four customers cover one with every field, one without a tax number, one with
  // neither phone nor tax number, and one with no orders.
  const nlohmann::json all = nlohmann::json::parse(R"([
    {"id": "c1", "name": "Sotravo Bâtiment", "phone": "0550 12 34 56", "taxId": "000216001234567",
     "_count": {"requests": 14}},
    {"id": "c2", "name": "Cosider Travaux", "phone": "0661 22 33 44", "_count": {"requests": 6}},
    {"id": "c3", "name": "مؤسسة البناء الحديث", "_count": {"requests": 2}},
    {"id": "c4", "name": "SARL Travaux Publics Bab Ezzouar", "taxId": "099916000111222", "_count": {"requests": 0}}])");
  // A request without the parameter counts as an empty search and gets the whole list.
  const std::string search = request.queryValue("search").value_or("");
  // Made an array from the start, so that a search without a match answers [] where a default json
  // value would be written as null.
  nlohmann::json kept = nlohmann::json::array();
  // The comparison minds the case: "Trav" keeps "Cosider Travaux" and "SARL Travaux Publics Bab
  // Ezzouar" but not "Sotravo Bâtiment", whose "trav" is in small letters.
  for (const auto& customer : all)
    if (search.empty() || customer["name"].get<std::string>().find(search) != std::string::npos)
      kept.push_back(customer);
  return LoopbackReply::json(200, nlohmann::json{{"customers", kept}}.dump());
}

// The month is chosen by its first day alone. March has four trips that count and a cancelled one
// that must not; of the four, the planned one has no note number yet and is still expected in the
// total.
LoopbackReply demoMonthFor(const RecordedRequest& request) {
  if (request.queryValue("from") == "2026-03-01")
    return LoopbackReply::json(200, R"({
      "requests": [
        {"id": "r1", "deliveryDate": "2026-03-14", "mix": {"code": "B25"}, "constructionSite": {"name": "Tour B"}},
        {"id": "r2", "deliveryDate": "2026-03-09", "mix": {"code": "B30"}, "constructionSite": {"name": "Parking"}}],
      "trips": [
        {"id": "t1", "requestId": "r1", "status": "delivered", "deliveredVolumeM3": 7.5,
         "deliveryNoteNumber": "BL-2026-0311", "vehicle": {"name": "Toupie 1"}},
        {"id": "t2", "requestId": "r1", "status": "in_transit", "plannedVolumeM3": 8,
         "deliveryNoteNumber": "BL-2026-0312", "vehicle": {"name": "Toupie 2"}},
        {"id": "t3", "requestId": "r1", "status": "planned", "plannedVolumeM3": 8},
        {"id": "t4", "requestId": "r2", "status": "delivered", "deliveredVolumeM3": 6,
         "deliveryNoteNumber": "BL-2026-0287", "vehicle": {"name": "Toupie 1"}},
        {"id": "t5", "requestId": "r2", "status": "cancelled", "plannedVolumeM3": 8}]})");
  // A single load of 8 m³, so the February total holds an "8", a digit the March total does not
  // have. The wait after the previous button relies on that.
  if (request.queryValue("from") == "2026-02-01")
    return LoopbackReply::json(200, R"({"requests": [{"id": "r9", "deliveryDate": "2026-02-20"}],
      "trips": [{"id": "t9", "requestId": "r9", "status": "delivered", "deliveredVolumeM3": 8,
                 "deliveryNoteNumber": "BL-2026-0199"}]})");
  return LoopbackReply::json(200, R"({"requests": [], "trips": []})");
}

// A plain function and not a coroutine lambda: its parameters are kept in the coroutine's own
// frame, while a lambda's captures would go with the lambda object. The list is passed by pointer
// because the caller reads it later.
fw::Task<bool> demoOpened(std::vector<std::string>* opened, std::string url) {
  opened->push_back(std::move(url));
  co_return true;
}

}  // namespace

TEST(CustomersDemo, SearchCreateHistoryNoteAndCall) {
  // Each language starts with its own rig, router and window, so the request counts below start
  // from zero. A failed ASSERT leaves the whole test, the second language included.
  for (const char* language : {"en", "ar"}) {
    SCOPED_TRACE(language);
    const std::string suffix = std::string("-") + language + ".png";
    DataRig rig;
    rig.withoutStore();
    app::OrgMembership member;
    member.orgId = kOrg;
    member.organization.id = kOrg;
    // "planning.manage" is what brings the new customer button; with "planning.read" alone it
    // stays hidden.
    member.permissions = {"planning.manage", "planning.read"};
    std::vector<std::string> opened;
    rig.extraOverrides.push_back(app::localeProvider.overrideWithValue(std::string(language)));
    rig.extraOverrides.push_back(
        app::orgsProvider.overrideWithValue(fw::AsyncValue<std::vector<app::OrgMembership>>::data({member})));
    rig.extraOverrides.push_back(app::urlOpenerProvider.overrideWithValue(
        app::UrlOpener([&opened](std::string url) { return demoOpened(&opened, std::move(url)); })));
    std::vector<std::string> notesOpened;
    app::RouteTable table;
    // The trip is noted when the table is asked for its page, before any widget exists. The inner
    // builder makes the page itself, so the test can check notesOpened without showing it.
    table.deliveryNotePage = [&notesOpened](fw::ProviderContainer&, std::string tripId) -> fw::PageBuilder {
      notesOpened.push_back(tripId);
      return [tripId](fw::Router&, const fw::RouteMatch&) -> Gtk::Widget* {
        return Gtk::make_managed<Gtk::Label>("note " + tripId);
      };
    };
    rig.extraOverrides.push_back(app::routeTableProvider.overrideWithValue(table));
    rig.extraOverrides.push_back(app::routeAccessProvider.overrideWithValue(
        app::RouteAccess{app::AuthStatus::authenticated, true, true, true, member.permissions}));
    rig.server.on("GET", "/api/v1/customers", demoCustomersFor);
    rig.server.on("GET", "/api/v1/concrete-requests", demoMonthFor);
    // What counts is that the key "confirmDuplicate" is present, whatever its value: the first
    // attempt gets 409 with the customer it resembles, the second 201. The new customer is not
    // added to the list above, so later loads still give the same four.
    rig.server.on("POST", "/api/v1/customers", [](const RecordedRequest& request) {
      if (nlohmann::json::parse(request.body).contains("confirmDuplicate"))
        return LoopbackReply::json(201, R"({"customer": {"id": "c5"}})");
      return LoopbackReply::json(
          409, R"({"error": "possible_duplicate", "matches": [{"id": "c2", "label": "Cosider Travaux"}]})");
    });
    // The router is not tied to the window below. The test reads its stack to see what a press
    // opened and puts the next screen in the host itself.
    fw::Router router(apptest::labelPages({"/home", "/more/plan/trip/:tripId/note"}, "/home"));
    router.go("/home");

    // This is a setting of the whole process, not of one window, so it is put back after the block
    // for the tests that follow.
    Gtk::Widget::set_default_direction(std::string(language) == "ar" ? Gtk::TEXT_DIR_RTL : Gtk::TEXT_DIR_LTR);
    {
      Gtk::Window window;
      fw::ui::WindowHost host;
      window.set_default_size(720, 900);
      window.add(host);
      // Declared before the screens so that it is destroyed after them, as the customers screen
      // works on its timers.
      sync_testing::ManualClock clock;
      auto clients = std::make_unique<app::PlanningClientsScreen>(rig.container(), router, clock.timers());
      host.setContent(*clients);
      ASSERT_TRUE(ui_test::showAndWait(window));
      // This tells that a widget of that name is in the tree, not that it can be seen.
      auto shows = [&](const std::string& name) { return fw::ui::findWidget(host, name) != nullptr; };
      ASSERT_TRUE(ui_test::pumpUntil([&] { return shows("client-c4"); }));
      production_demo::saveShot(window, "customers" + suffix);

      // A search by part of a name, 350 ms after the last key.
      clients->search().setText("Trav");
      // Moving the clock by the full delay fires the search at once, without waiting in real time.
      clock.advance(app::PlanningClientsScreen::kDebounce);
      // Both halves are needed: "client-c2" is in the old list as well as the new one, and
      // "client-c1" would also be missing from a list not yet filled.
      ASSERT_TRUE(ui_test::pumpUntil([&] { return !shows("client-c1") && shows("client-c2"); }));
      EXPECT_TRUE(shows("client-c4"));
      EXPECT_EQ(rig.requestsTo("GET", "/api/v1/customers").back().queryValue("search"), "Trav");
      production_demo::saveShot(window, "customers-search" + suffix);

      // A possible duplicate, created anyway.
      fw::ui::findWidgetAs<Gtk::Button>(host, "planning-clients-new")->clicked();
      ASSERT_TRUE(ui_test::pumpUntil([&] { return shows("customer-create-dialog"); }));
      fw::ui::findWidgetAs<fw::ui::TextField>(host, "prod-client-name")->setText("Cosider Travaux Est");
      // "save" is a common name, so it is looked up inside the dialog and not in the whole host.
      fw::ui::findWidgetAs<Gtk::Button>(*fw::ui::findWidget(host, "customer-create-dialog"), "save")->clicked();
      ASSERT_TRUE(ui_test::pumpUntil([&] { return shows("customer-create-anyway"); }));
      production_demo::saveShot(window, "customers-duplicate" + suffix);
      fw::ui::findWidgetAs<Gtk::Button>(host, "customer-create-anyway")->clicked();
      // The refused attempt and the confirmed one make two. The dialog must then close by itself,
      // which the next wait checks.
      ASSERT_TRUE(ui_test::pumpUntil([&] { return rig.requestsTo("POST", "/api/v1/customers").size() == 2; }));
      ASSERT_TRUE(ui_test::pumpUntil([&] { return host.topModal() == nullptr; }));

      // The history of a customer: March 2026, then February.
      clients->search().setText("");
      clock.advance(app::PlanningClientsScreen::kDebounce);
      ASSERT_TRUE(ui_test::pumpUntil([&] { return shows("client-c1"); }));
      fw::ui::findWidget(host, "client-c1")->activate();
      // The card's press puts a detached page on top of the router's stack. That page is not built
      // here; the next lines make the same screen for a fixed month, so the figures do not depend
      // on today's date.
      ASSERT_EQ(router.stack().root().back().kind, fw::RoutePage::Kind::detached);
      auto history = std::make_unique<app::CustomerHistoryScreen>(
          rig.container(), router, app::PlantCustomer{"c1", "Sotravo Bâtiment", 14, "000216001234567", "0550 12 34 56"},
          app::HistoryMonth{2026, 3});
      host.setContent(*history);
      ASSERT_TRUE(ui_test::pumpUntil([&] { return shows("customer-history-total"); }));
      EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Label>(host, "customer-history-total")->get_text(),
                std::string(language) == "ar" ? "المجموع: \u20664\u2069 وصولات تسليم · \u206829.5 م³\u2069"
                                              : "Total: 4 delivery notes · 29.5 m³");
      production_demo::saveShot(window, "customer-history" + suffix);
      fw::ui::findWidgetAs<Gtk::Button>(host, "customer-history-previous")->clicked();
      ASSERT_TRUE(ui_test::pumpUntil([&] {
        // The label may be gone while the month loads, so each turn looks it up again and checks
        // it.
        auto* total = fw::ui::findWidgetAs<Gtk::Label>(host, "customer-history-total");
        return total && total->get_text().find("8") != Glib::ustring::npos;
      }));
      EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Label>(host, "customer-history-month")->get_text(), "2026-02");
      production_demo::saveShot(window, "customer-history-february" + suffix);

      // Its delivery note, then a call.
      // Above the history, so that Back returns to it.
      fw::ui::findWidget(host, "history-note-0")->activate();
      ASSERT_EQ(router.stack().root().back().kind, fw::RoutePage::Kind::detached);
      // The path carries the trip's id, "t9", and not the number printed on the note.
      EXPECT_EQ(router.stack().root().back().match.path(), "/more/plan/trip/t9/note");
      EXPECT_EQ(notesOpened, (std::vector<std::string>{"t9"}));
      ASSERT_TRUE(router.pop());
      // Had the note taken the history's place, the page left on top would now be "/home", which
      // is not detached.
      EXPECT_EQ(router.stack().root().back().kind, fw::RoutePage::Kind::detached) << "the history stays below";
      fw::ui::findWidgetAs<Gtk::Button>(host, "customer-history-call")->clicked();
      ASSERT_TRUE(ui_test::pumpUntil([&] { return !opened.empty(); }));
      // The spaces of "0550 12 34 56" are dropped in the link.
      EXPECT_EQ(opened, (std::vector<std::string>{"tel:0550123456"}));
      // Work still running could reach the screens and the lists above, so it is left to end
      // before they are destroyed.
      ui_test::pumpUntil([&] { return fw::detachedTasksRunning() == 0; });
      window.remove();
    }
    Gtk::Widget::set_default_direction(Gtk::TEXT_DIR_LTR);
  }
}
