// The order sheet under Xvfb against a loopback server: the exact body of a new order,
// what Save refuses and says, a refusal shown with Save enabled again, one request for
// two quick presses, an edit that sends only what changed (or nothing), and the pump
// chooser's rules.
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <gtkmm/window.h>
#include <ui/date_picker.h>
#include <ui/find_widget.h>
#include <ui/modal_layer.h>
#include <ui/text_field.h>
#include <ui/window_host.h>

#include <nlohmann/json.hpp>

#include "app/concrete/concrete_member.h"
#include "app/concrete/modal_test_window.h"
#include "app/data/shared_data_rig.h"
#include "base/i18n/locale_provider.h"
#include "base/time/iso_instant.h"
#include "data/orgs/org_providers.h"
#include "features/concrete/order_create_sheet.h"
#include "features/sites/site_create_sheets.h"
#include "framework/ui/ui_test_support.h"
#include "support/zone_guard.h"

using namespace shared_data;

namespace {

// Each test drives the real sheet in a shown window while the rig's loopback server answers its
// requests. open() spawns recordSheet, which awaits the sheet's task and stores its answer in
// result, so result stays empty while the sheet is open and gets a value once it has closed. Tests
// then act through widgets or the sheet's own methods, pump the main loop until the expected state
// appears, and compare the request bodies the rig recorded. Each POST or PATCH reply a test needs
// is registered before the save that asks for it.
fw::Task<void> recordSheet(fw::Task<bool> showing, std::optional<bool>* result) { *result = co_await showing; }

// An order with no site, pump or instructions, for the edit test. Its start, 06:30 UTC, reads
// 07:30 in Algiers. It is written without milliseconds, unlike the starts the sheet sends, and an
// untouched save must still not count it as changed.
app::ConcreteOrder sheetOrder() {
  app::ConcreteOrder order;
  order.id = "o1";
  order.customerId = "c1";
  order.customer.emplace();
  order.customer->id = "c1";
  order.customer->name = "ACME";
  order.mixId = "m1";
  order.requestedVolumeM3 = 8;
  order.deliveryDate = "2026-03-14T00:00:00.000Z";
  order.requestedStartAt = "2026-03-14T06:30:00Z";
  order.priority = "normal";
  return order;
}

class OrderSheetWindow {
 public:
  // The overrides and the shared GET replies are all in place before open() asks the rig for its
  // container, so the sheet finds its zone, clock and lists from its first read.
  OrderSheetWindow() {
    rig.withoutStore();
    joinConcreteOrg(rig, {"planning.manage", "sites.manage"});
    // The organisation's zone differs from the New York desktop zone that several tests set. A
    // start of 06:30 UTC is 07:30 in Algiers but 02:30 in New York, so a sheet reading the
    // desktop's clock fails.
    rig.extraOverrides.push_back(app::orgTimezoneProvider.overrideWithValue("Africa/Algiers"));
    // Now, 9 March 23:30 UTC, is 10 March in Algiers, before every day these orders are made
    // for: a new order may not start in the past.
    rig.extraOverrides.push_back(app::instantClockProvider.overrideWithValue(app::InstantClock([] {
      return std::chrono::sys_days(std::chrono::year(2026) / 3 / 9) + std::chrono::hours(23) + std::chrono::minutes(30);
    })));
    rig.server.on("GET", "/api/v1/concrete-mixes",
                  LoopbackReply::json(200, R"({"mixes": [{"id": "m1", "name": "Béton", "code": "B350"},
                                                        {"id": "m2", "name": "Fin"}]})"));
    // The only listed site belongs to c1. The site test relies on this when it moves from c1 to
    // c2.
    rig.server.on(
        "GET", "/api/v1/construction-sites",
        LoopbackReply::json(200, R"({"sites": [{"id": "s1", "name": "Tower", "customerId": "c1"}], "total": 1})"));
    // Three situations for the chooser: p1 comes without an availability, p2 is busy elsewhere,
    // and p3 is busy but on this very order.
    rig.server.on("GET", "/api/v1/concrete-pumps",
                  LoopbackReply::json(200, R"({"pumps": [{"id": "p1", "name": "Pump 1"},
                    {"id": "p2", "name": "Pump 2", "availability": "busy"},
                    {"id": "p3", "name": "Pump 3", "availability": "busy", "onThisOrder": true}]})"));
    shown.emplace(900, 1400);
  }
  // Opens a new order for 14 March, or an edit when given an order. The returned reference and the
  // sheet field only borrow a widget that lives as long as the sheet is open, so tests stop using
  // them once result has a value.
  app::OrderCreateSheet& open(std::optional<app::ConcreteOrder> editing = std::nullopt) {
    fw::spawn(
        recordSheet(app::showOrderCreateSheet(shown->page, rig.container(), kOrg, "2026-03-14", std::move(editing)),
                    &result),
        "order sheet: ");
    EXPECT_TRUE(ui_test::pumpUntil([&] { return fw::ui::findWidget(shown->host, "order-create-sheet") != nullptr; }));
    sheet = fw::ui::findWidgetAs<app::OrderCreateSheet>(shown->host, "order-create-sheet");
    // A widget can be found in the tree before it is mapped. shows() and said() count mapped
    // widgets only, so reading them any earlier could miss what the sheet holds.
    EXPECT_TRUE(ui_test::pumpUntil([&] { return sheet->get_mapped(); }));
    return *sheet;
  }
  // False both for a widget that does not exist and for one that is in the tree but hidden.
  bool shows(const std::string& name) {
    auto* widget = fw::ui::findWidget(shown->host, name);
    return widget && widget->get_mapped();
  }
  // Handles only the events already waiting. A test that needs the server's answer must still pump
  // until that answer shows.
  void save() {
    fw::ui::findWidgetAs<Gtk::Button>(*sheet, "order-save")->clicked();
    ui_test::pumpPending();
  }
  // What the sheet says beside each of its fields, in the form's order, and under it all.
  std::vector<std::string> said() {
    std::vector<std::string> lines;
    for (const char* name :
         {"order-customer-error", "order-mix-error", "order-quantity-error", "order-start-error", "order-error"}) {
      auto* line = fw::ui::findWidgetAs<Gtk::Label>(*sheet, name);
      // A hidden or empty line says nothing to the user, so it is left out; an empty list means
      // that no complaint is visible.
      if (line && line->get_mapped() && !line->get_text().empty())
        lines.push_back(std::string(name) + ": " + line->get_text().raw());
    }
    return lines;
  }
  // Parsing makes the comparison ignore how the JSON is spaced. Tests compare the whole list with
  // a single expected body, so a second request fails them too.
  std::vector<Json> bodies(const std::string& method, const std::string& path) {
    std::vector<Json> found;
    for (const auto& r : rig.requestsTo(method, path)) found.push_back(Json::parse(r.body));
    return found;
  }

  DataRig rig;
  // Optional so that the window is built at the end of the constructor, once the rig has its
  // replies and overrides.
  std::optional<ModalTestWindow> shown;
  app::OrderCreateSheet* sheet = nullptr;
  // False after a new order was created, true after an edit closed, even an edit that had nothing
  // to send.
  std::optional<bool> result;
};

}  // namespace

TEST(OrderCreateSheet, SaveNamesWhatIsMissingThenSendsTheNewOrderOnce) {
  testsupport::ZoneGuard zone("America/New_York");
  OrderSheetWindow w;
  w.rig.server.on("POST", "/api/v1/concrete-requests",
                  LoopbackReply::json(201, R"({"request": {"id": "o9", "status": "pending"}})"));
  app::OrderCreateSheet& sheet = w.open();
  EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Label>(sheet, "order-title")->get_text(), "Add order");
  EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Label>(sheet, "order-day-label")->get_text(), "Planning date");
  EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Label>(sheet, "order-day-value")->get_text(), "14/03/2026");
  // Both pickers are filled from server replies, so they may come up later than the sheet itself.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return w.shows("order-mix") && w.shows("order-site"); }));

  // Every problem at once, each beside its field; each one goes as soon as it is mended.
  using Said = std::vector<std::string>;
  w.save();
  // The start has no line here because an order may be saved without one.
  EXPECT_EQ(w.said(), (Said{"order-customer-error: Choose the customer", "order-mix-error: Choose the concrete type",
                            "order-quantity-error: Quantity is required"}));
  sheet.pickCustomer({"c1", "ACME"});
  ui_test::pumpPending();
  EXPECT_EQ(w.said(),
            (Said{"order-mix-error: Choose the concrete type", "order-quantity-error: Quantity is required"}));
  auto* mixes = fw::ui::findWidget(w.shown->host, "order-mix");
  ASSERT_NE(mixes, nullptr);
  // The mix and site pickers both name their inner combo picker-combo, so the search has to begin
  // at order-mix and not at the window.
  auto* dropdown = fw::ui::findWidgetAs<Gtk::ComboBox>(*mixes, "picker-combo");
  ASSERT_NE(dropdown, nullptr);
  dropdown->set_active_id("m1");
  ASSERT_EQ(sheet.state().mixId, "m1");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return w.said() == Said{"order-quantity-error: Quantity is required"}; }));
  // The field takes no letters and no sign, and says so; zero is named for what it is.
  struct Typed {
    // The four columns are the text entered, the text the field keeps, its message while typing,
    // and its message after Save.
    const char* typed;
    const char* kept;
    const char* said;
    const char* saved;
  };
  // With "abc" nothing is kept, so the remark about digits gives way to "Quantity is required" on
  // Save. With "0,0" the comma is accepted as a decimal sign and the text stays as typed, but its
  // value is still zero.
  for (const Typed& t : {Typed{"abc", "", "Not a number: only digits go here.", "Quantity is required"},
                         Typed{"0", "0", "Enter a quantity above 0 m³", "Enter a quantity above 0 m³"},
                         Typed{"0,0", "0,0", "Enter a quantity above 0 m³", "Enter a quantity above 0 m³"}}) {
    sheet.quantity().setText(t.typed);
    EXPECT_EQ(sheet.quantity().text(), t.kept) << t.typed;
    EXPECT_EQ(sheet.quantity().error(), t.said) << t.typed;
    w.save();
    EXPECT_EQ(w.said(), Said{std::string("order-quantity-error: ") + t.saved}) << t.typed;
  }
  // No save follows here, because the remark made while typing is the thing under test: the 5 that
  // remains would be a valid quantity.
  sheet.quantity().setText("-5");
  EXPECT_EQ(sheet.quantity().text(), "5");
  EXPECT_EQ(w.said(), Said{"order-quantity-error: This number cannot be negative."})
      << "the sign left out is said, not the 5";
  // Problems with a field stay beside that field; the line under the whole form remains empty and
  // hidden.
  EXPECT_EQ(sheet.errorText(), "");
  EXPECT_FALSE(w.shows("order-error"));
  // Four saves were refused up to here, and none of them may have reached the server.
  EXPECT_TRUE(w.rig.requestsTo("POST", "/api/v1/concrete-requests").empty());

  sheet.quantity().setText("7,5");
  sheet.instructions().setText("  Gate B ");
  // 07:30 is the organisation's time and goes out as 06:30 UTC. Taken as New York time it would be
  // 11:30 UTC.
  sheet.setStartTime(app::WallTime{7, 30});
  // The switch goes on before the pump is picked, since switching it off and on again drops a
  // chosen pump.
  sheet.pumpSwitch().setActive(true);
  sheet.pickPump("p1");
  auto* save = fw::ui::findWidgetAs<Gtk::Button>(*w.sheet, "order-save");
  save->clicked();
  // The loop is not pumped between the two presses, so the sheet has had no chance to read a reply
  // when the second arrives.
  save->clicked();  // a second press while the first runs
  ui_test::pumpPending();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return w.result.has_value(); }));
  EXPECT_FALSE(*w.result);
  // The comma quantity becomes the number 7.5, the instructions lose their outer spaces, and the
  // site that was never chosen has no key at all.
  EXPECT_EQ(w.bodies("POST", "/api/v1/concrete-requests"),
            (std::vector<Json>{Json::parse(
                R"({"orgId":"org-1","customerId":"c1","mixId":"m1","requestedVolumeM3":7.5,"deliveryDate":"2026-03-14",
                    "priority":"normal","pumpRequired":true,"pumpVehicleId":"p1","instructions":"Gate B",
                    "requestedStartAt":"2026-03-14T06:30:00.000Z"})")}));
}

// A new order offers no day before the organisation's today, nor a month before its own.
TEST(OrderCreateSheet, DaysBeforeTodayCannotBeTakenForANewOrder) {
  testsupport::ZoneGuard zone("America/New_York");
  OrderSheetWindow w;
  app::OrderCreateSheet& sheet = w.open();
  auto* picker = fw::ui::findWidgetAs<fw::ui::DatePicker>(sheet, "order-day");
  ASSERT_NE(picker, nullptr);
  picker->open();
  ui_test::pumpPending();
  fw::ui::DayGrid& grid = picker->dayGrid();
  grid.showMonth(Glib::Date(1, Glib::Date::MARCH, 2026));
  ASSERT_EQ(grid.heading().raw(), "Mar 2026");
  // At the fixed clock it is 9 March both in UTC and in New York, where it is 19:30. A limit taken
  // from either of them would wrongly let this day through.
  EXPECT_FALSE(grid.press(9)) << "the day before the organisation's today (and the desktop's)";
  EXPECT_TRUE(grid.press(10)) << "the organisation's today";
  EXPECT_TRUE(grid.press(20));
  grid.showMonth(Glib::Date(1, Glib::Date::FEBRUARY, 2026));
  // The earliest day is 10 March, so asking for February leaves the grid on March.
  EXPECT_EQ(grid.heading().raw(), "Mar 2026") << "no month before today's is shown";
}

TEST(OrderCreateSheet, ARefusalIsShownAndSaveWorksAgain) {
  OrderSheetWindow w;
  w.rig.server.on("POST", "/api/v1/concrete-requests", LoopbackReply::json(422, R"({"message": "Plant closed"})"));
  app::OrderCreateSheet& sheet = w.open();
  sheet.pickCustomer({"c1", "ACME"});
  ASSERT_TRUE(ui_test::pumpUntil([&] { return w.shows("order-mix"); }));
  auto* combo = fw::ui::findWidgetAs<Gtk::ComboBox>(*fw::ui::findWidget(w.shown->host, "order-mix"), "picker-combo");
  ASSERT_NE(combo, nullptr);
  combo->set_active_id("m2");
  sheet.quantity().setText("8");
  w.save();
  // Both conditions matter: the message shows that the refusal has arrived, and the end of saving
  // is what lets the button be checked next.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return !sheet.saving() && !sheet.errorText().empty(); }));
  EXPECT_EQ(sheet.errorText(), "Plant closed");
  EXPECT_TRUE(fw::ui::findWidgetAs<Gtk::Button>(sheet, "order-save")->get_sensitive());
  // A refusal keeps the sheet open, so its task has not finished.
  EXPECT_FALSE(w.result.has_value());
}

// Each block builds its own window and rig, so requests recorded for one edit cannot be counted
// for the other.
TEST(OrderCreateSheet, AnEditSendsOnlyTheChangedDayOrNothing) {
  testsupport::ZoneGuard zone("America/New_York");
  {
    OrderSheetWindow w;
    app::OrderCreateSheet& sheet = w.open(sheetOrder());
    EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Label>(sheet, "order-title")->get_text(), "Edit order");
    EXPECT_EQ(sheet.quantity().text(), "8");
    EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Label>(sheet, "order-start-hour-subtitle")->get_text(), "07:30");
    w.save();
    ASSERT_TRUE(ui_test::pumpUntil([&] { return w.result.has_value(); }));
    EXPECT_TRUE(*w.result);
    // Saving an untouched order closes the sheet with true and sends no PATCH.
    EXPECT_TRUE(w.rig.requestsTo("PATCH", "/api/v1/concrete-requests/o1").empty());
  }
  {
    OrderSheetWindow w;
    w.rig.server.on("PATCH", "/api/v1/concrete-requests/o1", LoopbackReply::json(200, R"({"request": {"id": "o1"}})"));
    app::OrderCreateSheet& sheet = w.open(sheetOrder());
    sheet.dayPicker().setDate(Glib::Date(16, Glib::Date::MARCH, 2026));
    // The signal is emitted by hand after the date is set, so that the sheet hears of the new day.
    sheet.dayPicker().signalChanged().emit();
    EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Label>(sheet, "order-start-hour-subtitle")->get_text(), "07:30");
    w.save();
    ASSERT_TRUE(ui_test::pumpUntil([&] { return w.result.has_value(); }));
    EXPECT_TRUE(*w.result);
    // One change gives two keys because the start is a full instant: it moves from the 14th to the
    // 16th and keeps 06:30 UTC, which is 07:30 in Algiers.
    EXPECT_EQ(w.bodies("PATCH", "/api/v1/concrete-requests/o1"),
              (std::vector<Json>{
                  Json::parse(R"({"deliveryDate":"2026-03-16","requestedStartAt":"2026-03-16T06:30:00.000Z"})")}));
  }
}

TEST(OrderCreateSheet, OnlyAFreePumpOrOneOnThisOrderCanBeChosen) {
  OrderSheetWindow w;
  app::OrderCreateSheet& sheet = w.open();
  EXPECT_FALSE(w.shows("order-pump-pick"));
  sheet.pumpSwitch().setActive(true);
  ASSERT_TRUE(w.shows("order-pump-pick"));
  ASSERT_TRUE(ui_test::pumpUntil([&] { return sheet.pumpSummary() == "No engin chosen yet"; }));
  fw::ui::findWidgetAs<Gtk::ListBoxRow>(w.shown->host, "order-pump-pick")->activate();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return w.shows("order-pump-chooser"); }));
  // A pump that came without an availability counts as free. Busy p2 is refused, while p3 is just
  // as busy but stays open to choice because it is on this order.
  EXPECT_TRUE(fw::ui::findWidget(w.shown->host, "order-pump-p1")->get_sensitive());
  EXPECT_FALSE(fw::ui::findWidget(w.shown->host, "order-pump-p2")->get_sensitive());
  EXPECT_TRUE(fw::ui::findWidget(w.shown->host, "order-pump-p3")->get_sensitive());
  // No pump has been chosen yet, so there is nothing to release.
  EXPECT_EQ(fw::ui::findWidget(w.shown->host, "order-pump-release"), nullptr);
  fw::ui::findWidgetAs<Gtk::ListBoxRow>(w.shown->host, "order-pump-p3")->activate();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return sheet.state().pumpVehicleId == std::optional<std::string>("p3"); }));
  EXPECT_NE(sheet.pumpSummary().find("Pump 3"), std::string::npos) << sheet.pumpSummary();

  sheet.pumpSwitch().setActive(false);
  sheet.pumpSwitch().setActive(true);
  // Switching off drops the choice, and switching on again does not bring p3 back.
  EXPECT_EQ(sheet.state().pumpVehicleId, std::nullopt);
  // An id that is not in the loaded list has no name to show, so the summary falls back to the id
  // itself.
  sheet.pickPump("gone");
  EXPECT_EQ(sheet.pumpSummary(), "gone");
}

TEST(OrderCreateSheet, ACustomersNewPourSiteBecomesTheChosenSite) {
  OrderSheetWindow w;
  w.rig.server.on("POST", "/api/v1/construction-sites",
                  LoopbackReply::json(201, R"({"site": {"id": "s9", "name": "New yard", "customerId": "c2"}})"));
  app::OrderCreateSheet& sheet = w.open();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return w.shows("plan-order-new-site"); }));
  auto* add = fw::ui::findWidgetAs<Gtk::Button>(sheet, "plan-order-new-site");
  // A new site needs a customer to belong to, so the button stays disabled until one is picked.
  EXPECT_FALSE(add->get_sensitive());
  ASSERT_TRUE(ui_test::pumpUntil([&] { return w.shows("order-site"); }));
  sheet.pickCustomer({"c1", "ACME"});
  ui_test::pumpPending();
  auto* sites = fw::ui::findWidgetAs<Gtk::ComboBox>(*fw::ui::findWidget(w.shown->host, "order-site"), "picker-combo");
  ASSERT_NE(sites, nullptr);
  sites->set_active_id("s1");
  ASSERT_EQ(sheet.state().siteId, "s1");
  sheet.pickCustomer({"c1", "ACME"});
  EXPECT_EQ(sheet.state().siteId, "s1") << "the same customer keeps the site";
  sheet.pickCustomer({"c2", "Zed"});
  EXPECT_EQ(sheet.state().siteId, "") << "another customer clears it";
  EXPECT_TRUE(add->get_sensitive());
  add->clicked();
  ASSERT_TRUE(
      ui_test::pumpUntil([&] { return fw::ui::findWidget(w.shown->host, "construction-site-form") != nullptr; }));
  auto* form = fw::ui::findWidgetAs<app::ConstructionSiteCreateSheet>(w.shown->host, "construction-site-form");
  form->name().setText("New yard");
  form->save();
  // The list reply still holds only s1, so s9 can only have come from the answer to the POST.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return sheet.state().siteId == "s9"; }));
  // The new site gets c2, the customer picked last in the order sheet, without being asked for it
  // again.
  EXPECT_EQ(w.bodies("POST", "/api/v1/construction-sites"),
            (std::vector<Json>{Json::parse(R"({"orgId":"org-1","name":"New yard","customerId":"c2"})")}));
}

TEST(OrderCreateSheet, TheCustomerFieldTakesTheCustomerChosenInTheSearchSheet) {
  OrderSheetWindow w;
  w.rig.server.on("GET", "/api/v1/customers",
                  LoopbackReply::json(200, R"({"customers": [{"id": "c7", "name": "Béton Sud"}]})"));
  app::OrderCreateSheet& sheet = w.open();
  // The same label is read before and after the choice, so the sheet has to update it in place.
  auto* value = fw::ui::findWidgetAs<Gtk::Label>(sheet, "customer-picker-value");
  EXPECT_EQ(value->get_text(), "Choose the customer");
  fw::ui::findWidgetAs<Gtk::Button>(sheet, "customer-picker")->clicked();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return w.shows("customer-row-c7"); }));
  fw::ui::findWidgetAs<Gtk::ListBoxRow>(w.shown->host, "customer-row-c7")->activate();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return sheet.state().customerId == "c7"; }));
  EXPECT_EQ(value->get_text(), "Béton Sud");
  EXPECT_TRUE(w.shows("order-create-sheet")) << "only the search sheet closed";
}
