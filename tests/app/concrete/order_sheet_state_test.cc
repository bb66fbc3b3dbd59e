// The order sheet's rules below its widgets: the start kept on the organisation's clock
// when the day changes (also across a summer-time change), the change map of an edit,
// the site and pump choices, the quantity, and what Save refuses.
#include <gtest/gtest.h>

#include "features/concrete/order_sheet_state.h"
#include "support/zone_guard.h"

using namespace std::chrono;

namespace {

// Checks the plain functions behind the sheet without any window: a state is built from a day or
// an order, changed, and then turned into the values or JSON to send. Starts are held in UTC but
// keep their hour on the organisation's clock; Algiers is one hour ahead all year, so 07:30 there
// is 06:30 UTC. Expected JSON is compared as text, so key order and number format count as well.
// The day below is what a state falls back on when the day it is given cannot be read.
constexpr year_month_day kSheetToday{year(2026), month(3), day(1)};

// Site, pump, instructions and start are all filled, so the edit cases have something to clear as
// well as to replace.
app::ConcreteOrder editedOrder() {
  app::ConcreteOrder order;
  order.id = "o1";
  order.customerId = "c1";
  order.customer.emplace();
  order.customer->id = "c1";
  order.customer->name = "ACME";
  order.mixId = "m1";
  order.constructionSiteId = "s1";
  order.priority = "normal";
  order.pumpRequired = true;
  order.pumpVehicleId = "p1";
  order.instructions = "Gate B";
  order.requestedVolumeM3 = 8.0;
  order.deliveryDate = "2026-03-14T00:00:00.000Z";
  order.requestedStartAt = "2026-03-14T06:30:00Z";
  return order;
}

// A site without a customer is offered to whichever customer is picked, so nullopt is a case of
// its own and not the same as another customer's id.
app::ConstructionSite sheetSite(std::string id, std::string name, std::optional<std::string> customer,
                                std::string status = "active") {
  app::ConstructionSite site;
  site.id = std::move(id);
  site.name = std::move(name);
  site.customerId = std::move(customer);
  site.status = std::move(status);
  return site;
}

}  // namespace

TEST(OrderSheetState, TheStartKeepsItsHourOnTheOrganisationsClockWhenTheDayChanges) {
  testsupport::ZoneGuard zone("America/New_York");
  // Each row moves a start to another day and names the UTC instant that must come out.
  struct Case {
    const char* name;
    const char* zone;
    std::string start;
    year_month_day day;
    std::string sent;
  };
  // Paris goes from UTC+1 to UTC+2 on 29 March 2026. The start at 06:30 UTC on the 28th is 07:30
  // there; 07:30 on the 29th is 05:30 UTC. Going back from the 30th to the 27th adds the hour
  // again. Copying the UTC hour would shift the local start in both rows.
  for (const Case& c : std::vector<Case>{{"Algiers, another day",
                                          "Africa/Algiers",
                                          "2026-03-14T06:30:00.000Z",
                                          {year(2026), month(3), day(20)},
                                          "2026-03-20T06:30:00.000Z"},
                                         {"Paris, over the spring change",
                                          "Europe/Paris",
                                          "2026-03-28T06:30:00.000Z",
                                          {year(2026), month(3), day(29)},
                                          "2026-03-29T05:30:00.000Z"},
                                         {"Paris, back before the change",
                                          "Europe/Paris",
                                          "2026-03-30T05:30:00.000Z",
                                          {year(2026), month(3), day(27)},
                                          "2026-03-27T06:30:00.000Z"},
                                         {"an unknown zone keeps the UTC clock",
                                          "Mars/Olympus",
                                          "2026-03-14T06:30:00.000Z",
                                          {year(2026), month(4), day(2)},
                                          "2026-04-02T06:30:00.000Z"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::orderStartOnDay(c.start, c.day, c.zone), c.sent);
  }
  // A missing start and one that cannot be read both give no start, rather than an invented hour.
  EXPECT_EQ(app::orderStartOnDay(std::nullopt, kSheetToday, "Africa/Algiers"), std::nullopt);
  EXPECT_EQ(app::orderStartOnDay("later", kSheetToday, "Africa/Algiers"), std::nullopt);
  // Builds a start from a local day and hour instead of moving an existing one: 07:30 in Algiers
  // gives 06:30 UTC.
  EXPECT_EQ(app::orderStartAt({year(2026), month(3), day(14)}, {7, 30}, "Africa/Algiers"), "2026-03-14T06:30:00.000Z");
}

TEST(OrderSheetState, OpensWithTheOrdersValuesOrANewOrdersDay) {
  const app::OrderSheetState fresh = app::newOrderSheetState("2026-03-14", kSheetToday);
  EXPECT_EQ(fresh.day, (year_month_day{year(2026), month(3), day(14)}));
  EXPECT_EQ(fresh.priority, "normal");
  EXPECT_EQ(fresh.customerName, std::nullopt);
  // "soon" is not a date, so the sheet opens on the fallback day.
  EXPECT_EQ(app::newOrderSheetState("soon", kSheetToday).day, kSheetToday);

  app::ConcreteOrder order = editedOrder();
  // The order has its own delivery day, so the 1 January passed here must be ignored.
  app::OrderSheetState edited = app::editOrderSheetState(order, "2026-01-01", kSheetToday);
  EXPECT_EQ(edited.customerName, "ACME");
  EXPECT_EQ(edited.quantityText, "8");
  EXPECT_EQ(edited.day, (year_month_day{year(2026), month(3), day(14)}));
  // The customer's id stays but the record with the name is gone, so a dash stands in for the
  // name.
  order.customer.reset();
  order.requestedVolumeM3 = 7.5;
  // Without a delivery day the edit takes the day passed in, even though 1 January lies before the
  // today given to it.
  order.deliveryDate = "";
  edited = app::editOrderSheetState(order, "2026-01-01", kSheetToday);
  EXPECT_EQ(edited.customerName, "—");
  EXPECT_EQ(edited.quantityText, "7.5");
  EXPECT_EQ(edited.day, (year_month_day{year(2026), month(1), day(1)}));
}

TEST(OrderSheetState, AnEditSendsOnlyWhatChanged) {
  // The order's day is stored as midnight UTC, which in New York is still 20:00 on the 13th.
  // Reading it on the desktop's clock would make even the untouched case send a day.
  testsupport::ZoneGuard zone("America/New_York");
  struct Case {
    const char* name;
    // Plays the user's edit on a state that has just been filled from the order.
    std::function<void(app::OrderSheetState&)> change;
    std::string sent;
  };
  // An absent key leaves a value alone, while null clears it. Values are compared after tidying:
  // an empty priority equals normal, and " Gate B " equals "Gate B", so neither sends anything.
  const std::vector<Case> cases = {
      {"nothing", [](app::OrderSheetState&) {}, "{}"},
      {"customer", [](app::OrderSheetState& s) { s.customerId = "c2"; }, R"({"customerId":"c2"})"},
      {"mix", [](app::OrderSheetState& s) { s.mixId = "m2"; }, R"({"mixId":"m2"})"},
      {"site cleared", [](app::OrderSheetState& s) { s.siteId = ""; }, R"({"constructionSiteId":null})"},
      {"priority", [](app::OrderSheetState& s) { s.priority = "urgent"; }, R"({"priority":"urgent"})"},
      {"the empty priority is normal", [](app::OrderSheetState& s) { s.priority = ""; }, "{}"},
      {"pump off",
       [](app::OrderSheetState& s) {
         // Both fields change, so the map turns the pump off and also clears the vehicle with an
         // explicit null.
         s.pumpRequired = false;
         s.pumpVehicleId.reset();
       },
       R"({"pumpRequired":false,"pumpVehicleId":null})"},
      {"another pump", [](app::OrderSheetState& s) { s.pumpVehicleId = "p2"; }, R"({"pumpVehicleId":"p2"})"},
      {"instructions cleared", [](app::OrderSheetState& s) { s.instructionsText = "  "; }, R"({"instructions":null})"},
      {"instructions trimmed only", [](app::OrderSheetState& s) { s.instructionsText = " Gate B "; }, "{}"},
      {"quantity", [](app::OrderSheetState& s) { s.quantityText = "7,5"; }, R"({"requestedVolumeM3":7.5})"},
      {"day, the start moving with it",
       [](app::OrderSheetState& s) {
         // Only the day is touched, yet the start is sent too, because it carries its own date and
         // has to follow.
         s.day = {year(2026), month(3), day(15)};
       },
       R"({"deliveryDate":"2026-03-15","requestedStartAt":"2026-03-15T06:30:00.000Z"})"},
      {"start", [](app::OrderSheetState& s) { s.requestedStart = "2026-03-14T07:00:00.000Z"; },
       R"({"requestedStartAt":"2026-03-14T07:00:00.000Z"})"},
      {"start cleared", [](app::OrderSheetState& s) { s.requestedStart.reset(); }, R"({"requestedStartAt":null})"},
      {"everything",
       [](app::OrderSheetState& s) {
         // Every editable value changes at once except the start, which still appears because the
         // day moves to the 16th. The quantity typed as 9 is sent as the decimal 9.0.
         s.customerId = "c2";
         s.mixId = "m2";
         s.siteId = "s2";
         s.priority = "urgent";
         s.pumpRequired = false;
         s.pumpVehicleId.reset();
         s.instructionsText = "Back gate";
         s.quantityText = "9";
         s.day = {year(2026), month(3), day(16)};
       },
       R"({"customerId":"c2","mixId":"m2","constructionSiteId":"s2","priority":"urgent","pumpRequired":false,)"
       R"("pumpVehicleId":null,"instructions":"Back gate","requestedVolumeM3":9.0,"deliveryDate":"2026-03-16",)"
       R"("requestedStartAt":"2026-03-16T06:30:00.000Z"})"},
  };
  const app::ConcreteOrder order = editedOrder();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The state is rebuilt for each case, so that one change does not leak into the next.
    app::OrderSheetState state = app::editOrderSheetState(order, "", kSheetToday);
    c.change(state);
    EXPECT_EQ(app::orderChangesOf(order, state, "Africa/Algiers").dump(), c.sent);
  }
}

TEST(OrderSheetState, TheSitePickerOffersTheCustomersSitesActiveFirst) {
  // Zed and Cedar are active sites of c1, Able is c1's but archived, Alpha is c2's, and Beta has
  // no customer.
  const std::vector<app::ConstructionSite> sites = {
      sheetSite("s1", "Zed", "c1"), sheetSite("s2", "Alpha", "c2"), sheetSite("s3", "Beta", std::nullopt),
      sheetSite("s4", "Able", "c1", "archived"), sheetSite("s5", "Cedar", "c1")};
  struct Case {
    const char* name;
    std::string siteId;
    std::string customerId;
    std::vector<std::string> ids;
  };
  // For c1 the active sites come by name, Beta, Cedar, Zed, and then archived Able, although its
  // name sorts first. Alpha is left out unless it is the chosen site, which stays on offer whoever
  // the customer is.
  for (const Case& c :
       std::vector<Case>{{"no customer, no site", "", "", {}},
                         {"no customer, a chosen site", "s2", "", {"s2"}},
                         {"a customer", "", "c1", {"s3", "s5", "s1", "s4"}},
                         {"a customer and another's chosen site", "s2", "c1", {"s2", "s3", "s5", "s1", "s4"}}}) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> ids;
    for (const auto& site : app::orderSiteOptions(sites, c.siteId, c.customerId)) ids.push_back(site.id);
    EXPECT_EQ(ids, c.ids);
  }
}

TEST(OrderSheetState, PumpsQuantitiesAndWhatSaveRefuses) {
  app::FleetPumpOption pump;
  struct PumpCase {
    const char* availability;
    bool onThisOrder;
    bool choosable;
  };
  // Being busy rules a pump out only when it is busy with another order.
  for (const PumpCase& c : std::vector<PumpCase>{
           {"available", false, true}, {"busy", false, false}, {"busy", true, true}, {"unavailable", false, false}}) {
    SCOPED_TRACE(c.availability);
    pump.availability = c.availability;
    pump.onThisOrder = c.onThisOrder;
    EXPECT_EQ(app::orderPumpChoosable(pump), c.choosable);
  }

  // The comma counts as a decimal sign and outer spaces are ignored.
  EXPECT_EQ(app::orderQuantity("7,5"), 7.5);
  EXPECT_EQ(app::orderQuantity(" 12 "), 12.0);
  // Zero and negative amounts are refused along with text, and 1e999 is refused because it is too
  // large for a double.
  for (const char* refused : {"0", "-1", "abc", "", "1e999"})
    EXPECT_EQ(app::orderQuantity(refused), std::nullopt) << refused;

  app::OrderSheetState state = app::newOrderSheetState("2026-03-14", kSheetToday);
  // Only the first problem comes back, as a message key and not as text, in the order customer,
  // mix, quantity. Filling one field at a time therefore uncovers the next.
  EXPECT_EQ(app::orderSheetProblem(state), "custPickTitle");
  state.customerId = "c1";
  EXPECT_EQ(app::orderSheetProblem(state), "planMixRequired");
  state.mixId = "m1";
  EXPECT_EQ(app::orderSheetProblem(state), "planFieldRequired");
  state.quantityText = "7,5";
  // Neither a site nor a start is needed for the state to pass.
  EXPECT_EQ(app::orderSheetProblem(state), std::nullopt);

  EXPECT_EQ(app::orderPriorityOf(std::nullopt), "normal");
  EXPECT_EQ(app::orderPriorityOf(""), "normal");
  EXPECT_EQ(app::orderPriorityOf("urgent"), "urgent");
}

TEST(OrderSheetState, ANewOrdersDraft) {
  testsupport::ZoneGuard zone("America/New_York");
  app::OrderSheetState state = app::newOrderSheetState("2026-03-14", kSheetToday);
  state.customerId = "c1";
  state.mixId = "m1";
  state.quantityText = "7,5";
  state.instructionsText = "  Gate B ";
  state.priority = "";
  state.pumpVehicleId = "p1";  // left from before the pump was switched off
  // The start still carries 10 March while the order's day is the 14th. The draft keeps 07:30 in
  // Algiers and puts it on the 14th.
  state.requestedStart = "2026-03-10T06:30:00.000Z";
  // With the pump off, the leftover vehicle id is dropped and not sent as null; the unchosen site
  // has no key either. The empty priority goes out as normal.
  EXPECT_EQ(
      app::orderDraftOf(state, "org-1", "Africa/Algiers").toJson().dump(),
      R"({"orgId":"org-1","customerId":"c1","mixId":"m1","requestedVolumeM3":7.5,"deliveryDate":"2026-03-14",)"
      R"("priority":"normal","pumpRequired":false,"instructions":"Gate B","requestedStartAt":"2026-03-14T06:30:00.000Z"})");
}

// An order made at 14:06 that starts at 08:00 the same day starts in the past, and so does
// one on an earlier day without a start; a later hour or day does not.
TEST(OrderSheetState, AStartAlreadyPastIsToldApart) {
  using namespace std::chrono;
  const system_clock::time_point now = sys_days(year(2026) / 3 / 14) + hours(13) + minutes(6);  // 14:06 in Algiers
  // The day decides and the start only lends its hour: in the third row a start dated the 14th
  // counts as 08:00 on the 15th, so it is not past. Without a start only whole days are compared,
  // so the 13th is past but the 14th, already half gone, is not.
  const struct {
    const char* day;
    std::optional<std::string> start;
    bool past;
  } cases[] = {
      {"2026-03-14", "2026-03-14T07:00:00.000Z", true},   // 08:00 today
      {"2026-03-14", "2026-03-14T14:00:00.000Z", false},  // 15:00 today
      {"2026-03-15", "2026-03-14T07:00:00.000Z", false},  // 08:00 tomorrow
      {"2026-03-13", std::nullopt, true},
      {"2026-03-14", std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.day) + " " + c.start.value_or("any time"));
    // The fallback day plays no part here, since each day can be read; what is past depends on the
    // now passed in below.
    app::OrderSheetState state = app::newOrderSheetState(c.day, kSheetToday);
    state.requestedStart = c.start;
    EXPECT_EQ(app::orderStartsBefore(state, "Africa/Algiers", now), c.past);
  }
}
