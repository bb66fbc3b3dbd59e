// The delivery sheet: its opening values and truck query as rules, and the sheet under
// Xvfb against a loopback server: the quantity check, the truck and driver choices, the
// departure's truck reload, the save sequences through the dispatch gate and the swap
// reason, and a refusal for capacity or allocation with its override boxes.
#include <gtest/gtest.h>
#include <gtkmm/textview.h>
#include <ui/dropdown.h>
#include <ui/window_host.h>

#include "app/concrete_trips/concrete_trips_rig.h"
#include "base/time/iso_date_time.h"
#include "components/day_time_dialogs.h"
#include "components/fleet_form_input.h"
#include "data/concrete_trips/delivery_sheet_start.h"
#include "features/concrete_trips/delivery_sheet.h"
#include "support/zone_guard.h"

using namespace concretetrips;

namespace {

// The two trucks differ on purpose of the tests: v1 brings driver d1 and has totals for the day,
// while v2 has no driver, capacity or totals but is busy on trip 3.
const char* const kTrucks = R"({"trucks":[
  {"id":"v1","name":"Mixer 1","plate":"AB-1","capacityM3":8,"tripsToday":2,"volumeToday":16,
   "driver":{"id":"d1","name":"Karim"}},
  {"id":"v2","name":"Mixer 2","busyWithTripNumber":3}]})";
// Blocks d2 only. Choosing d2 therefore opens the override dialog on save, and choosing d1
// doesn't.
const char* const kReadiness =
    R"({"drivers":{"d2":[{"code":"driver_licence_expired"}]},"vehicles":{},"canOverride":true})";
const char* const kWritten = R"({"trip":{"id":"t1"},"aggregates":{}})";

// The mix "m-order" is what a trip without its own mix falls back to in the expected values.
app::ConcreteOrder orderOf(double unallocated, std::string date = "2026-03-14") {
  app::ConcreteOrder order;
  order.id = "o1";
  order.requestNumber = "CR-1";
  order.deliveryDate = std::move(date);
  order.aggregates.unallocatedVolumeM3 = unallocated;
  order.mixId = "m-order";
  return order;
}

// Has no mix of its own. Its departure of 06:45Z reads 02:45 in New York and 07:45 in Algiers on
// that day, the two forms expected below.
app::ConcreteTrip plannedTrip(std::optional<std::string> vehicle = "v1", std::optional<std::string> driver = "d1") {
  app::ConcreteTrip trip;
  trip.id = "t1";
  trip.requestId = "o1";
  trip.tripNumber = 2;
  trip.plannedVolumeM3 = 8;
  trip.vehicleId = std::move(vehicle);
  trip.driverId = std::move(driver);
  trip.scheduledAt = "2026-03-14T06:45:00Z";
  return trip;
}

// Dereferences the parsed value unchecked, so it is only for literals that do parse.
Glib::DateTime utc(const char* iso) { return *app::parseIsoDateTime(iso); }

// Drops the sheet's result so that the showing can be spawned as a task of its own. It runs for as
// long as the sheet is up, which is the one task settled() allows for.
fw::Task<void> untilSheetClosed(fw::Task<std::any> showing) { co_await showing; }

class SheetRig : public TripsRig {
 public:
  explicit SheetRig(std::vector<std::string> rights = {"deliveries.allocate", "deliveries.execute"})
      : TripsRig(std::move(rights)) {
    drivers = {driverOf("d1", "Karim"), driverOf("d2", "Lina")};
    h.server.on("GET", "/api/v1/concrete-trucks", LoopbackReply::json(200, kTrucks));
    h.server.on("GET", "/api/v1/concrete-mixes",
                LoopbackReply::json(200, R"({"mixes":[{"id":"m1","code":"B25","name":"Béton 25"}]})"));
    h.server.on("GET", "/api/v1/fleet/dispatch-readiness", LoopbackReply::json(200, kReadiness));
    // Queued replies are used up one by one, and once the queue is empty each POST succeeds with
    // 201. A test can so refuse the first save and let the next one through. The handler holds its
    // own share of the queue, so replies pushed later are seen too.
    h.server.on("POST", "/api/v1/concrete-requests/o1/trips", [r = replies](const RecordedRequest&) {
      return r->empty() ? LoopbackReply::json(201, kWritten) : next(*r);
    });
    h.server.on("PATCH", "/api/v1/concrete-trips/t1", LoopbackReply::json(200, kWritten));
    h.server.on("POST", "/api/v1/concrete-trips/t1/assignment", [a = assignments](const RecordedRequest&) {
      return a->empty() ? LoopbackReply::json(200, kWritten) : next(*a);
    });
  }

  // Shows the sheet over a plain label and returns it once it has loaded. The showing is spawned
  // and not awaited, because it doesn't end until the sheet closes.
  app::DeliverySheet& open(app::ConcreteOrder order, std::optional<app::ConcreteTrip> trip = {}) {
    auto& page = show(*Gtk::make_managed<Gtk::Label>("order"));
    fw::spawn(untilSheetClosed(app::showDeliverySheet(page, container(), std::move(order), std::move(trip))),
              "sheet: ");
    waitShown(app::DeliverySheet::kKey);
    auto* sheet = findAs<app::DeliverySheet>(app::DeliverySheet::kKey);
    // Ready once the trucks, drivers and readiness are in.
    waitFor([&] { return shows("delivery-trucks") && shows("delivery-drivers"); });
    // Without this wait a test could press save before the readiness reply that blocks d2 has been
    // asked for. The exact count also holds the sheet to one such request while it opens.
    waitFor([&] { return h.server.countOf("GET", "/api/v1/fleet/dispatch-readiness") == 1; });
    ui_test::pumpPending();
    return *sheet;
  }
  app::DeliverySheet* sheet() { return findAs<app::DeliverySheet>(app::DeliverySheet::kKey); }
  // The inner dropdown is called "picker" in the truck box and in the driver box alike, so the
  // search starts from the named box. An ASSERT in these helpers leaves only the helper: the
  // failure is recorded, but the calling test runs on.
  void chooseIn(const std::string& picker, const std::string& id) {
    auto* box = find(picker);
    ASSERT_NE(box, nullptr) << picker;
    auto* dropdown = fw::ui::findWidgetAs<fw::ui::Dropdown>(*box, "picker");
    ASSERT_NE(dropdown, nullptr) << picker;
    ASSERT_TRUE(dropdown->setSelected(id)) << id;
    ui_test::pumpPending();
  }
  // Waits for the dialog first, because it opens some time after save is pressed. The same holds
  // for typeSwapReason().
  void typeOverride(const std::string& text) {
    ASSERT_TRUE(waitShown("hse-dispatch-override-dialog"));
    auto* area = findAs<Gtk::TextView>("ff-hse-override-reason-area");
    ASSERT_NE(area, nullptr);
    area->get_buffer()->set_text(text);
    ASSERT_TRUE(press("hse-override-confirm"));
  }
  void typeSwapReason(const std::string& text) {
    ASSERT_TRUE(waitShown("assign-reason-dialog"));
    findAs<app::FleetFormInput>("assign-reason")->setText(text);
    ASSERT_TRUE(press("assign-reason-save"));
  }
  // True once no save is under way. One task may remain, the showing of a sheet that is still
  // open; waiting for zero would never succeed while a refused sheet stays up.
  bool settled() {
    return waitFor([&] { return fw::detachedTasksRunning() <= 1 && (!sheet() || !sheet()->saving()); });
  }
  // Leaves out the GET requests, whose number varies with the loading, and keeps the rest in the
  // order the server lists them.
  std::vector<RecordedRequest> writes() const {
    std::vector<RecordedRequest> found;
    for (const RecordedRequest& r : h.server.requests())
      if (r.method != "GET") found.push_back(r);
    return found;
  }

  // Shared with the server's handlers. These members are destroyed before the base destructor
  // runs, and that destructor still lets tasks finish, so a late request finds a queue that is
  // alive.
  std::shared_ptr<std::vector<LoopbackReply>> replies = std::make_shared<std::vector<LoopbackReply>>();
  std::shared_ptr<std::vector<LoopbackReply>> assignments = std::make_shared<std::vector<LoopbackReply>>();

 private:
  // Removes the reply it returns. The queue must not be empty; both handlers check that first.
  static LoopbackReply next(std::vector<LoopbackReply>& queue) {
    LoopbackReply reply = queue.front();
    queue.erase(queue.begin());
    return reply;
  }
};

}  // namespace

// The zone is fixed because the expected departures are local times: New York is four hours behind
// UTC on these dates, so 12:00Z becomes 08:00 and 06:45Z becomes 02:45.
TEST(DeliverySheetStart, OpeningValues) {
  testsupport::ZoneGuard zone("America/New_York");
  const Glib::DateTime now = utc("2026-03-10T12:00:00Z");
  struct Case {
    const char* name;
    app::ConcreteOrder order;
    std::optional<app::ConcreteTrip> trip;
    std::string quantity, mix, vehicle, driver, departure;
  };
  app::ConcreteTrip withMix = plannedTrip();
  withMix.mixId = "m-trip";
  withMix.plannedVolumeM3 = 7.25;
  // "soon" can't be read as a time, so the departure has to fall back to now, while the volume
  // still comes from the trip.
  app::ConcreteTrip unparsed = plannedTrip(std::nullopt, std::nullopt);
  unparsed.scheduledAt = "soon";
  // The quantity is text for a field: 6.5 stays "6.5", 8 becomes "8.0", 7.25 keeps both decimals,
  // and 0 leaves the field empty. An edited trip shows its own 8 even though the order has 6.5
  // unallocated.
  const std::vector<Case> cases = {
      {"a new trip takes what is unallocated", orderOf(6.5), std::nullopt, "6.5", "m-order", "", "",
       "2026-03-10T08:00"},
      {"a whole volume keeps a decimal", orderOf(8), std::nullopt, "8.0", "m-order", "", "", "2026-03-10T08:00"},
      {"nothing unallocated", orderOf(0), std::nullopt, "", "m-order", "", "", "2026-03-10T08:00"},
      {"an edited trip", orderOf(6.5), plannedTrip(), "8.0", "m-order", "v1", "d1", "2026-03-14T02:45"},
      {"the trip's own mix", orderOf(0), withMix, "7.25", "m-trip", "v1", "d1", "2026-03-14T02:45"},
      {"a departure that does not parse is now", orderOf(0), unparsed, "8.0", "m-order", "", "", "2026-03-10T08:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const app::DeliverySheetStart start = app::deliverySheetStart(c.order, c.trip, now);
    EXPECT_EQ(start.quantity, c.quantity);
    EXPECT_EQ(start.mixId, c.mix);
    EXPECT_EQ(start.vehicleId, c.vehicle);
    EXPECT_EQ(start.driverId, c.driver);
    EXPECT_EQ(start.status, "planned");
    EXPECT_EQ(start.departure.format("%Y-%m-%dT%H:%M").raw(), c.departure);
  }
}

TEST(DeliverySheetStart, TheTrucksAreAskedForTheOrdersDayOrTheDeparturesLocalDay) {
  testsupport::ZoneGuard zone("America/New_York");
  // 23:30 in New York, already the next day in UTC.
  const Glib::DateTime departure = Glib::DateTime::create_local(2026, 3, 14, 23, 30, 0);
  EXPECT_EQ(app::deliveryTruckQuery("org-1", orderOf(0), std::nullopt, departure).date, "2026-03-14");
  // The order says the 20th and the departure is 03:30 on the 15th in UTC, so an answer of the
  // 14th can only be the departure's local day. The edited trip is excluded by its id.
  const app::TruckQuery full =
      app::deliveryTruckQuery("org-1", orderOf(0, "2026-03-20T00:00:00Z"), plannedTrip(), departure);
  EXPECT_EQ(full.date, "2026-03-14");
  EXPECT_EQ(full.excludeTripId, "t1");
  // With no organisation the query has an empty id and is still built.
  EXPECT_EQ(app::deliveryTruckQuery(std::nullopt, orderOf(0), std::nullopt, departure).orgId, "");
}

// The arguments are the choice, the edited trip and the id it opened with. On a new trip a choice
// counts as soon as it isn't empty; on an edited one it must also differ from the opening id, so
// d1 over d1 is nothing new and d2 over d1 or over nobody is. Clearing a field is never a new
// choice, so there is nobody to check.
TEST(DeliverySheetStart, NewlyChosenTrucksAndDrivers) {
  EXPECT_EQ(app::newlyChosen("d1", std::nullopt, std::nullopt), "d1");
  EXPECT_EQ(app::newlyChosen("", std::nullopt, std::nullopt), std::nullopt);
  EXPECT_EQ(app::newlyChosen("d1", plannedTrip(), "d1"), std::nullopt);
  EXPECT_EQ(app::newlyChosen("d2", plannedTrip(), "d1"), "d2");
  EXPECT_EQ(app::newlyChosen("d2", plannedTrip(), std::nullopt), "d2");
  EXPECT_EQ(app::newlyChosen("", plannedTrip(), "d1"), std::nullopt);
}

TEST(DeliverySheetView, OpensWithWhatIsUnallocatedAndRefusesNoQuantityBeforeAnyDialog) {
  // The empty string is the odd case: nothing is typed, and the order has nothing unallocated, so
  // the field is already empty when the sheet opens. The other three are typed over an opening
  // 6.5.
  for (const char* typed : {"", "0", "-1", "abc"}) {
    SCOPED_TRACE(typed);
    // A fresh rig each round, so that requests and dialogs of one input can't count for the next.
    SheetRig rig;
    app::DeliverySheet& sheet = rig.open(orderOf(typed[0] == 0 ? 0 : 6.5));
    EXPECT_EQ(sheet.quantityText(), typed[0] == 0 ? "" : "6.5");
    if (typed[0] != 0) rig.findAs<fw::ui::TextField>("delivery-quantity")->setText(typed);
    // A blocked driver would open the gate's dialog: the quantity stops the save first.
    rig.chooseIn("delivery-drivers", "d2");
    ASSERT_TRUE(rig.press("delivery-save"));
    ASSERT_TRUE(rig.settled());
    EXPECT_EQ(rig.textOf("delivery-error"), "Quantity is required");
    EXPECT_FALSE(rig.find("hse-dispatch-override-dialog"));
    EXPECT_TRUE(rig.writes().empty());
  }
}

// On a new trip the driver follows the truck: v1 brings d1, v2 has no driver and empties the
// field, and so does taking the truck away. On an edited trip the driver stays as it was.
TEST(DeliverySheetView, ATruckBringsItsDriverOnANewTripOnly) {
  SheetRig rig;
  app::DeliverySheet& sheet = rig.open(orderOf(6.5));
  rig.chooseIn("delivery-trucks", "v1");
  EXPECT_EQ(sheet.truckId(), "v1");
  EXPECT_EQ(sheet.driverId(), "d1");
  EXPECT_EQ(rig.textOf("delivery-truck-today"), "Booked today 16 m³ · open runs 2");
  rig.chooseIn("delivery-trucks", "v2");
  EXPECT_EQ(sheet.driverId(), "");
  // The reply for v2 has no totals, and they read as 0 instead of blank.
  EXPECT_EQ(rig.textOf("delivery-truck-today"), "Booked today 0 m³ · open runs 0 · Busy on delivery #3");
  rig.chooseIn("delivery-trucks", "v1");
  rig.chooseIn("delivery-trucks", "");
  EXPECT_EQ(sheet.truckId(), "");
  EXPECT_EQ(sheet.driverId(), "");

  SheetRig edit;
  // Starts with d2, who isn't the driver of v1, so a driver taken over from the truck would show
  // as d1.
  app::DeliverySheet& edited = edit.open(orderOf(0), plannedTrip("v2", "d2"));
  edit.chooseIn("delivery-trucks", "v1");
  EXPECT_EQ(edited.truckId(), "v1");
  EXPECT_EQ(edited.driverId(), "d2");
}

// Three clocks are at work. The process runs on New York time, the request carries UTC, and the
// label reads in the organisation's zone, Africa/Algiers by the rig's default. So 23:30 on the
// 14th is sent as 03:30Z on the 15th and shown as 04:30, while the day asked for stays the 14th.
TEST(DeliverySheetView, ANewDepartureAsksForTheTrucksAgain) {
  testsupport::ZoneGuard zone("America/New_York");
  SheetRig rig;
  app::DeliverySheet& sheet = rig.open(orderOf(6.5, "2026-03-14T00:00:00.000Z"), plannedTrip());
  // One request on opening; the wait for a count of 2 below depends on it.
  ASSERT_EQ(rig.h.server.countOf("GET", "/api/v1/concrete-trucks"), 1u);
  // The desktop's own zone plays no part: the departure reads on the organisation's clock.
  EXPECT_EQ(rig.textOf("delivery-departure-value"), "2026-03-14 07:45");
  sheet.setDeparture(Glib::DateTime::create_local(2026, 3, 14, 23, 30, 0));
  ASSERT_TRUE(rig.waitFor([&] { return rig.h.server.countOf("GET", "/api/v1/concrete-trucks") == 2; }));
  ASSERT_TRUE(rig.waitShown("delivery-trucks"));
  // Overwritten at each match, so it ends up holding the latest truck request, the one made after
  // the departure changed.
  RecordedRequest asked;
  for (const RecordedRequest& r : rig.h.server.requests())
    if (r.path == "/api/v1/concrete-trucks") asked = r;
  EXPECT_NE(asked.rawQuery.find("date=2026-03-14"), std::string::npos) << asked.rawQuery;
  EXPECT_NE(asked.rawQuery.find("scheduledAt=2026-03-15T03%3A30%3A00.000Z"), std::string::npos) << asked.rawQuery;
  EXPECT_NE(asked.rawQuery.find("excludeTripId=t1"), std::string::npos) << asked.rawQuery;
  EXPECT_EQ(rig.textOf("delivery-departure-value"), "2026-03-15 04:30");
}

// Each case gives the opening trip, the driver chosen and the dialogs answered, then the exact
// writes expected. On a reassignment the gate's dialog comes before the swap reason, and the edit
// is sent before the assignment.
TEST(DeliverySheetView, SaveSequences) {
  struct Case {
    const char* name;
    std::optional<app::ConcreteTrip> trip;
    std::string driver;                                     // chosen before saving ("" keeps the opening one)
    std::optional<std::string> override;                    // typed in the gate's dialog; none dismisses it
    std::optional<std::string> swap;                        // typed in the swap reason dialog
    std::vector<std::pair<std::string, std::string>> sent;  // method and path, then body
    std::vector<std::string> bodies;
  };
  // Bodies are compared as text, so the order of the fields and the milliseconds in the time
  // count. When only the driver changes, the PATCH leaves out truck and driver and the assignment
  // POST carries both; when neither changes, they stay in the PATCH. The reason " Karim is ill "
  // is sent without its outer spaces.
  const std::vector<Case> cases = {
      {"a new trip with a blocked driver and an override",
       std::nullopt,
       "d2",
       "Licence renewed today",
       std::nullopt,
       {{"POST", "/api/v1/concrete-requests/o1/trips"}},
       {R"({"plannedVolumeM3":7.5,"driverId":"d2","mixId":"m-order","status":"planned","scheduledAt":"2026-03-14T06:45:00.000Z","dispatchOverride":{"reason":"Licence renewed today"}})"}},
      {"a new trip whose override is dismissed", std::nullopt, "d2", std::nullopt, std::nullopt, {}, {}},
      {"an edit that keeps truck and driver",
       plannedTrip(),
       "",
       std::nullopt,
       std::nullopt,
       {{"PATCH", "/api/v1/concrete-trips/t1"}},
       {R"({"plannedVolumeM3":7.5,"vehicleId":"v1","driverId":"d1","mixId":"m-order","notes":"","scheduledAt":"2026-03-14T06:45:00.000Z"})"}},
      {"an edit that changes only the driver, to a blocked one",
       plannedTrip(),
       "d2",
       "Licence renewed today",
       " Karim is ill ",
       {{"PATCH", "/api/v1/concrete-trips/t1"}, {"POST", "/api/v1/concrete-trips/t1/assignment"}},
       {R"({"plannedVolumeM3":7.5,"mixId":"m-order","notes":"","scheduledAt":"2026-03-14T06:45:00.000Z"})",
        R"({"vehicleId":"v1","driverId":"d2","reason":"Karim is ill","dispatchOverride":{"reason":"Licence renewed today"}})"}},
      {"a blocked driver already on the edited trip stops nothing",
       plannedTrip("v1", "d2"),
       "",
       std::nullopt,
       std::nullopt,
       {{"PATCH", "/api/v1/concrete-trips/t1"}},
       {R"({"plannedVolumeM3":7.5,"vehicleId":"v1","driverId":"d2","mixId":"m-order","notes":"","scheduledAt":"2026-03-14T06:45:00.000Z"})"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SheetRig rig;
    app::DeliverySheet& sheet = rig.open(orderOf(6.5), c.trip);
    // A new trip opens at the current time, so the departure is set to keep the expected bodies
    // the same from run to run.
    sheet.setDeparture(utc("2026-03-14T06:45:00Z"));
    // Typed with a decimal comma, and expected as 7.5 in each body.
    rig.findAs<fw::ui::TextField>("delivery-quantity")->setText("7,5");
    if (!c.driver.empty()) rig.chooseIn("delivery-drivers", c.driver);
    ASSERT_TRUE(rig.press("delivery-save"));
    // Tests the driver chosen in this case and not the one on the trip. In the last case d2 was
    // already assigned, so no dialog may be waited for.
    if (c.driver == "d2") {
      if (c.override) {
        rig.typeOverride(*c.override);
      } else {
        ASSERT_TRUE(rig.waitShown("hse-dispatch-override-dialog"));
        // Dismissing the dialog gives up the whole save: nothing is sent and the sheet stays open.
        ASSERT_TRUE(rig.press("hse-override-cancel"));
      }
    }
    if (c.swap) rig.typeSwapReason(*c.swap);
    // The dialog is gone after a reason was given, and it never came up in the cases without one.
    EXPECT_FALSE(rig.find("assign-reason-dialog"));
    ASSERT_TRUE(rig.settled());
    const std::vector<RecordedRequest> writes = rig.writes();
    // Has to stop the test on a mismatch, because the loop indexes the expected lists by the
    // number of writes.
    ASSERT_EQ(writes.size(), c.sent.size());
    for (std::size_t i = 0; i < writes.size(); ++i) {
      EXPECT_EQ(writes[i].method, c.sent[i].first);
      EXPECT_EQ(writes[i].path, c.sent[i].second);
      EXPECT_EQ(writes[i].body, c.bodies[i]);
    }
    if (!c.sent.empty()) {
      // The sheet closes after the last write has been answered, so its absence is waited for
      // before the message is read.
      ASSERT_TRUE(rig.waitFor([&] { return !rig.find(app::DeliverySheet::kKey); }));
      EXPECT_EQ(rig.host.snackBars().text(), "Saved.");
    } else {
      EXPECT_TRUE(rig.shows(app::DeliverySheet::kKey));
    }
  }
}

// A save that changes the driver takes two requests, and the second may fail after the first went
// through. The sheet then stays open with the server's message, and another save starts from the
// beginning, sending the edit again as well as the assignment.
TEST(DeliverySheetView, AFailedReassignmentKeepsTheEditAndSavingAgainSendsBoth) {
  SheetRig rig;
  // Only one refusal is queued, so the second attempt gets the default 200.
  rig.assignments->push_back(LoopbackReply::json(422, R"({"message":"Driver already on a trip"})"));
  rig.open(orderOf(0), plannedTrip());
  // Takes the driver away. That is still a reassignment, so a reason is asked for, but there is no
  // new driver for the gate to check and no override dialog to answer.
  rig.chooseIn("delivery-drivers", "");
  ASSERT_TRUE(rig.press("delivery-save"));
  rig.typeSwapReason("Karim is ill");
  ASSERT_TRUE(rig.settled());
  EXPECT_EQ(rig.textOf("delivery-error"), "Driver already on a trip");
  EXPECT_TRUE(rig.shows(app::DeliverySheet::kKey));
  ASSERT_TRUE(rig.press("delivery-save"));
  rig.typeSwapReason("Karim is ill");
  ASSERT_TRUE(rig.waitFor([&] { return !rig.find(app::DeliverySheet::kKey); }));
  std::vector<std::string> sent;
  for (const RecordedRequest& r : rig.writes()) sent.push_back(r.method + " " + r.path);
  EXPECT_EQ(sent,
            (std::vector<std::string>{"PATCH /api/v1/concrete-trips/t1", "POST /api/v1/concrete-trips/t1/assignment",
                                      "PATCH /api/v1/concrete-trips/t1", "POST /api/v1/concrete-trips/t1/assignment"}));
  // The fourth write is the repeated assignment. The missing driver is sent as an explicit null,
  // and the truck is named although it didn't change.
  EXPECT_EQ(rig.writes()[3].body, R"({"vehicleId":"v1","driverId":null,"reason":"Karim is ill"})");
}

// Both rounds get the same refusal and list the same issues. Only the right "deliveries.override"
// decides whether the boxes are offered, and without it the error names the missing permission in
// place of the server's message.
TEST(DeliverySheetView, ACapacityAndAllocationRefusalOffersTheBoxesToWhoMayOverride) {
  const char* refusal = R"({"message":"Over the limits","overrideable":true,"issues":[
      {"code":"over_capacity","message":"Truck holds 8 m³"},{"code":"over_allocated","message":"Order is full"}]})";
  for (bool mayOverride : {true, false}) {
    SCOPED_TRACE(mayOverride);
    std::vector<std::string> rights = {"deliveries.allocate"};
    if (mayOverride) rights.push_back("deliveries.override");
    SheetRig rig(rights);
    // Queued once, so the second save is answered with 201.
    rig.replies->push_back(LoopbackReply::json(409, refusal));
    rig.open(orderOf(6.5));
    ASSERT_TRUE(rig.press("delivery-save"));
    ASSERT_TRUE(rig.settled());
    EXPECT_EQ(rig.texts("delivery-issue"), (std::vector<std::string>{"Truck holds 8 m³", "Order is full"}));
    EXPECT_EQ(rig.shows("delivery-accept-capacity"), mayOverride);
    EXPECT_EQ(rig.shows("delivery-accept-allocation"), mayOverride);
    EXPECT_EQ(rig.textOf("delivery-error"),
              mayOverride ? "Over the limits" : "This needs the deliveries.override permission.");
    if (!mayOverride) continue;
    // The boxes come up already ticked, so pressing save again with nothing else touched sends
    // both acceptances.
    EXPECT_TRUE(rig.findAs<Gtk::CheckButton>("delivery-accept-capacity")->get_active());
    EXPECT_TRUE(rig.findAs<Gtk::CheckButton>("delivery-accept-allocation")->get_active());
    ASSERT_TRUE(rig.press("delivery-save"));
    ASSERT_TRUE(rig.waitFor([&] { return !rig.find(app::DeliverySheet::kKey); }));
    ASSERT_EQ(rig.writes().size(), 2u);
    const Json second = Json::parse(rig.writes()[1].body);
    // The fallback is false, so a body without the field fails the check.
    EXPECT_EQ(second.value("acceptOverCapacity", false), true);
    EXPECT_EQ(second.value("acceptOverAllocation", false), true);
  }
}

// Covers a save called while another is running and a sheet closed before its answer arrives.
TEST(DeliverySheetView, TwoQuickSavesSendOnceAndAClosedSheetIsLeftAlone) {
  SheetRig rig;
  LoopbackReply slow = LoopbackReply::json(201, kWritten);
  // Holds the answer back for 200 ms, so that the second save() and the closing both fall while
  // the first request is still running.
  slow.delay = std::chrono::milliseconds(200);
  rig.replies->push_back(slow);
  app::DeliverySheet& sheet = rig.open(orderOf(6.5));
  sheet.save();
  sheet.save();
  // Closing waits until the request has reached the server; closed sooner, the test could pass
  // without any answer left to arrive.
  ASSERT_TRUE(rig.waitFor([&] { return rig.writes().size() == 1; }));
  // Closed while its request runs: the answer touches nothing of it.
  while (auto* layer = rig.host.topModal()) layer->close();
  ASSERT_TRUE(rig.waitFor([&] { return !rig.find(app::DeliverySheet::kKey); }));
  // Waits for zero tasks, not settled()'s one: the sheet is closed, so its showing must end too.
  // After that no second write and no "Saved." message can still be on the way.
  ASSERT_TRUE(rig.waitFor([] { return fw::detachedTasksRunning() == 0; }));
  EXPECT_EQ(rig.writes().size(), 1u);
  EXPECT_FALSE(rig.host.snackBars().showing());
}

TEST(DeliverySheetView, TheDepartureIsADayThenATimeAndCancellingEitherChangesNothing) {
  SheetRig rig;
  app::DeliverySheet& sheet = rig.open(orderOf(6.5));
  const Glib::DateTime before = sheet.departure();
  const Glib::DateTime today = Glib::DateTime::create_now_local();
  // Goes as far as the open time dialog, leaving each caller to cancel or accept it. Tomorrow is
  // worked out on a Glib::Date, so the last day of a month or year rolls over correctly.
  auto pickTomorrow = [&] {
    ASSERT_TRUE(rig.press("delivery-departure"));
    ASSERT_TRUE(rig.waitShown("day-dialog"));
    rig.findAs<app::DayDialog>("day-dialog")
        ->selectDay(
            Glib::Date(today.get_day_of_month(), Glib::Date::Month(today.get_month()), today.get_year()).add_days(1));
    ASSERT_TRUE(rig.press("day-dialog-ok"));
    ASSERT_TRUE(rig.waitShown("time-dialog"));
  };
  // A day, then the time picker cancelled.
  pickTomorrow();
  ASSERT_TRUE(rig.press("time-dialog-cancel"));
  ASSERT_TRUE(rig.settled());
  // Compares instants, so the day already accepted in the first dialog must not have been kept.
  EXPECT_EQ(sheet.departure().to_unix(), before.to_unix());
  // A day beyond the last one offered cannot be taken.
  ASSERT_TRUE(rig.press("delivery-departure"));
  ASSERT_TRUE(rig.waitShown("day-dialog"));
  rig.findAs<app::DayDialog>("day-dialog")
      ->selectDay(
          Glib::Date(today.get_day_of_month(), Glib::Date::Month(today.get_month()), today.get_year()).add_days(400));
  // 400 days ahead is past the last day on offer, so OK is disabled and cancelling is the only way
  // on.
  EXPECT_FALSE(rig.findAs<Gtk::Button>("day-dialog-ok")->get_sensitive());
  ASSERT_TRUE(rig.press("day-dialog-cancel"));
  ASSERT_TRUE(rig.settled());
  EXPECT_EQ(sheet.departure().to_unix(), before.to_unix());
  // A day and a time: the departure, and the trucks asked again.
  const std::size_t asked = rig.h.server.countOf("GET", "/api/v1/concrete-trucks");
  pickTomorrow();
  rig.findAs<app::TimeOfDayDialog>("time-dialog")->setTime(6, 5);
  ASSERT_TRUE(rig.press("time-dialog-ok"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.h.server.countOf("GET", "/api/v1/concrete-trucks") == asked + 1; }));
  const Glib::DateTime chosen = sheet.departure();
  EXPECT_EQ(chosen.get_hour(), 6);
  EXPECT_EQ(chosen.get_minute(), 5);
  // add_days() also turns 31 December into day 1, so the comparison holds at the end of a year.
  EXPECT_EQ(chosen.get_day_of_year(), today.add_days(1).get_day_of_year());
}
