// The trip history widgets under Xvfb against a loopback server: the truck and driver
// ledger, the reason asked before a swap, the delivery card and its menu, the trip journal
// and the order's history sheet.
#include <gtest/gtest.h>
#include <gtkmm/menubutton.h>
#include <ui/window_host.h>

#include "app/concrete_trips/concrete_trips_rig.h"
#include "components/assignment_reason_dialog.h"
#include "components/fleet_form_input.h"
#include "features/concrete_trips/delivery_card.h"
#include "features/concrete_trips/order_history_sheet.h"
#include "features/concrete_trips/trip_assignment_ledger.h"
#include "features/concrete_trips/trip_journal_sheet.h"

using namespace concretetrips;

namespace {

// U+2066 opens a left-to-right isolate and U+2069 ends it. They keep "before → after" in reading
// order inside right-to-left text, and the expected strings must contain them although they are
// invisible on screen.
const std::string kL = "\u2066";
const std::string kR = "\u2069";

// The outer optional of `out` says whether the dialog has ended, the inner one what it answered: a
// cancelled dialog gives a set outer value holding nullopt. `out` is written when the dialog ends,
// so it must outlive the task.
fw::Task<void> keepAnswer(fw::Task<std::optional<std::string>> asking, std::optional<std::optional<std::string>>* out) {
  *out = co_await asking;
}

// Drops the sheet's result and turns its task into a Task<void> that can be spawned.
fw::Task<void> untilClosed(fw::Task<std::any> showing) { co_await showing; }

app::NamedRef refOf(std::string id, std::string name, std::optional<std::string> plate = std::nullopt,
                    std::optional<std::string> code = std::nullopt) {
  app::NamedRef ref;
  ref.id = std::move(id);
  ref.name = std::move(name);
  ref.plate = std::move(plate);
  ref.code = std::move(code);
  return ref;
}

// By default the trip has truck "v1" and driver "d1", ids the tests also give to the rig's lists.
// Pass nullopt for a trip with no truck or no driver.
app::ConcreteTrip tripOf(const std::string& status, std::optional<std::string> vehicleId = "v1",
                         std::optional<std::string> driverId = "d1") {
  app::ConcreteTrip trip;
  trip.id = "t1";
  trip.requestId = "o1";
  trip.tripNumber = 4;
  trip.status = status;
  trip.plannedVolumeM3 = 8;
  trip.vehicleId = std::move(vehicleId);
  trip.driverId = std::move(driverId);
  return trip;
}

}  // namespace

// Each case serves one answer and compares the whole ledger, line by line. An empty list in a case
// means that no such line may appear, not that the line goes unchecked.
TEST(TripAssignmentLedgerView, EachEntryByNameOrDash) {
  struct Case {
    const char* name;
    LoopbackReply reply;
    bool heading;
    std::vector<std::string> times, trucks, drivers, reasons, failed;
  };
  // The times are expected one hour ahead of UTC, so 06:45Z reads 07:45, while a time that cannot
  // be parsed, such as "soon", is shown as it came. A blank previous id counts as no truck, and
  // ids missing from the rig's list show as dashes: v9 to v8 gives "— → —". The bare 7 in the same
  // answer is no entry and adds no line.
  const std::vector<Case> cases = {
      {"only a reason",
       LoopbackReply::json(200, R"({"assignments":[{"id":1,"changedAt":"2026-03-14T06:45:00Z","reason":" late "}]})"),
       true,
       {"2026-03-14 07:45"},
       {},
       {},
       {"Reason: late"},
       {}},
      {"a first driver, and a truck by its label",
       LoopbackReply::json(
           200, R"({"assignments":[{"changedAt":"","driverId":"d1","vehicleId":"v1","previousVehicleId":" "}]})"),
       true,
       {""},
       {"Truck: — → Mixer 3 · AB-12"},
       {"Driver: — → Karim"},
       {},
       {}},
      {"two unknown trucks",
       LoopbackReply::json(200,
                           R"({"assignments":[{"changedAt":"soon","vehicleId":"v8","previousVehicleId":"v9"},7]})"),
       true,
       {"soon"},
       {"Truck: — → —"},
       {},
       {},
       {}},
      {"an answer without a ledger", LoopbackReply::json(200, R"({"entries":[]})"), false, {}, {}, {}, {}, {}},
      {"a refusal for want of a role",
       LoopbackReply::json(403, R"({"message":"Forbidden"})"),
       false,
       {},
       {},
       {},
       {},
       {"Not in your role"}},
      {"a server's message",
       LoopbackReply::json(500, R"({"message":"Ledger is resting"})"),
       false,
       {},
       {},
       {},
       {},
       {"Ledger is resting"}},
      {"no message",
       LoopbackReply::json(500, "{}"),
       false,
       {},
       {},
       {},
       {},
       {"The assignment history could not be read."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TripsRig rig({"deliveries.read"});
    rig.vehicles = {truckOf("v1", "Mixer 3", "AB-12")};
    rig.drivers = {driverOf("d1", "Karim")};
    // The trip id "t/1" holds a slash, so the widget must send it as "t%2F1"; unescaped, it would
    // be another path and miss this handler.
    rig.h.server.on("GET", "/api/v1/concrete-trips/t%2F1/assignments", c.reply);
    auto& ledger = rig.show(*Gtk::make_managed<app::TripAssignmentLedger>(rig.container(), "t/1"));
    // The names come in after the ledger: wait for the whole of it, then say what differs.
    auto shown = [&] {
      return !rig.find("assign-ledger-loading") && rig.texts("assign-time") == c.times &&
             rig.texts("assign-truck") == c.trucks && rig.texts("assign-driver") == c.drivers &&
             rig.texts("assign-reason-line") == c.reasons && rig.texts("assign-ledger-failed") == c.failed;
    };
    rig.waitFor(shown);
    // The count covers the whole server: the names come from the rig's lists and cost no request
    // of their own.
    EXPECT_EQ(rig.h.server.requests().size(), 1u);
    EXPECT_EQ(rig.shows("assign-ledger-heading"), c.heading);
    EXPECT_EQ(rig.texts("assign-time"), c.times);
    EXPECT_EQ(rig.texts("assign-truck"), c.trucks);
    EXPECT_EQ(rig.texts("assign-driver"), c.drivers);
    EXPECT_EQ(rig.texts("assign-reason-line"), c.reasons);
    EXPECT_EQ(rig.texts("assign-ledger-failed"), c.failed);
    // An answer without a ledger is neither an error nor an empty list with a heading: the widget
    // stays without children.
    if (!c.heading && c.failed.empty()) {
      EXPECT_TRUE(ledger.get_children().empty());
    }
  }
}

// The length is counted after trimming: " ab " has four characters but leaves two, so the dialog
// stays open, while " abc " closes it with "abc". Both endings are checked, and a cancel must
// answer with nullopt.
TEST(AssignmentReason, ThreeCharactersAfterTrimmingCloseTheDialog) {
  struct Case {
    const char* typed;
    std::optional<std::string> answer;  // none: the dialog stays open
  };
  // The Arabic word has three letters in six UTF-8 bytes and comes back unchanged.
  for (const Case& c :
       std::vector<Case>{{" ab ", std::nullopt}, {" abc ", "abc"}, {"بنت", "بنت"}, {"   ", std::nullopt}}) {
    SCOPED_TRACE(c.typed);
    TripsRig rig({});
    auto& page = rig.show(*Gtk::make_managed<Gtk::Label>("page"));
    std::optional<std::optional<std::string>> answer;
    // The dialog's task is spawned, not awaited, because the test itself has to type and press
    // while the dialog waits for its answer.
    fw::spawn(keepAnswer(app::askAssignmentReason(page, rig.container()), &answer), "reason: ");
    ASSERT_TRUE(rig.waitShown("assign-reason-dialog"));
    rig.findAs<app::FleetFormInput>("assign-reason")->setText(c.typed);
    ASSERT_TRUE(rig.press("assign-reason-save"));
    if (c.answer) {
      ASSERT_TRUE(rig.waitFor([&] { return answer.has_value(); }));
      EXPECT_EQ(*answer, c.answer);
      EXPECT_FALSE(rig.find("assign-reason-dialog"));
    } else {
      EXPECT_FALSE(answer.has_value());
      EXPECT_TRUE(rig.shows("assign-reason-dialog"));
      // Cancelling also ends the spawned task, which holds a pointer to the local `answer` and
      // must not outlive this round of the loop.
      ASSERT_TRUE(rig.press("assign-reason-cancel"));
      ASSERT_TRUE(rig.waitFor([&] { return answer.has_value(); }));
      EXPECT_EQ(*answer, std::nullopt);
    }
  }
}

// The menu depends on the trip's status, the user's rights, whether the trip has a truck, and
// whether the user is its driver. Each case states the whole list in order, so an extra entry
// fails as surely as a missing one.
TEST(DeliveryCardMenu, ExactlyWhatTheUserMayDo) {
  const std::vector<std::string> dispatcher = {"deliveries.execute", "deliveries.allocate", "deliveries.correct",
                                               "gps.history.read"};
  const std::vector<std::string> driver = {"deliveries.execute_assigned"};
  using Values = std::vector<std::string>;
  struct Case {
    const char* name;
    app::ConcreteTrip trip;
    std::vector<std::string> rights;
    std::optional<std::string> myDriver;
    Values values;
  };
  // Both "route" and "gps" need a truck, and "route" also needs gps.history.read: the driver on
  // their own trip gets "gps" alone, and the planned trip without a truck gets neither. "note"
  // goes once the trip is cancelled, while "journal" and "media" stay in every case. With
  // deliveries.execute_assigned the trip's driver "d1" must match myDriverId; for "d2" the same
  // arrived trip offers nothing that changes its status.
  const std::vector<Case> cases = {
      {"a delivered trip for a corrector",
       tripOf("delivered"),
       dispatcher,
       std::nullopt,
       {"outcome", "correct", "cancelDelivered", "route", "gps", "journal", "media", "note"}},
      {"in transit: confirmed, never advanced to delivered",
       tripOf("in_transit"),
       dispatcher,
       std::nullopt,
       {"status:arrived", "confirm", "outcome", "cancel", "route", "gps", "journal", "media", "note"}},
      {"a driver on their own arrived trip",
       tripOf("arrived"),
       driver,
       "d1",
       {"status:in_transit", "confirm", "outcome", "cancel", "gps", "journal", "media", "note"}},
      {"a driver on another's arrived trip", tripOf("arrived"), driver, "d2", {"gps", "journal", "media", "note"}},
      {"a planned trip without a vehicle",
       tripOf("planned", std::nullopt),
       dispatcher,
       std::nullopt,
       {"status:loading", "status:loaded", "status:in_transit", "edit", "cancel", "journal", "media", "note"}},
      {"marking delivered alone",
       tripOf("in_transit"),
       {"deliveries.mark_delivered"},
       std::nullopt,
       {"confirm", "gps", "journal", "media", "note"}},
      {"the lab records outcomes",
       tripOf("in_transit"),
       {"lab.manage"},
       std::nullopt,
       {"outcome", "gps", "journal", "media", "note"}},
      {"a cancelled trip", tripOf("cancelled"), dispatcher, std::nullopt, {"route", "gps", "journal", "media"}},
      {"a cancelled trip without a vehicle",
       tripOf("cancelled", std::nullopt),
       dispatcher,
       std::nullopt,
       {"journal", "media"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TripsRig rig(c.rights);
    // The driver's own id is set before the card is built, since the entries are read straight
    // after it is shown.
    rig.myDriverId = c.myDriver;
    std::vector<std::string> chosen;
    auto& card = rig.show(*Gtk::make_managed<app::DeliveryCard>(
        rig.container(), c.trip, [&](const std::string& value) { chosen.push_back(value); }));
    Values values;
    for (const app::DeliveryMenuEntry& entry : card.menuEntries()) values.push_back(entry.value);
    EXPECT_EQ(values, c.values);
    // What the menu offers is what it reports.
    auto* menu = rig.findAs<Gtk::MenuButton>("delivery-menu");
    ASSERT_TRUE(menu && menu->get_popover());
    menu->clicked();
    // The popover is mapped only once the main loop has run, so its entries are looked up after
    // this wait.
    ASSERT_TRUE(rig.waitFor([&] { return menu->get_popover()->get_mapped(); }));
    for (const std::string& value : c.values)
      EXPECT_TRUE(fw::ui::findWidget(*menu->get_popover(), "delivery-menu-" + value)) << value;
    // The button's tooltip would stand over the first entries while the menu is open.
    EXPECT_FALSE(menu->get_has_tooltip());
    // "journal" is in the list of every case, so one click serves them all.
    fw::ui::findWidgetAs<Gtk::Button>(*menu->get_popover(), "delivery-menu-journal")->clicked();
    ui_test::pumpPending();
    // One click must report its value exactly once.
    EXPECT_EQ(chosen, std::vector<std::string>{"journal"});
    // A choice closes the menu by itself, and only with the menu closed does the tooltip come
    // back.
    ASSERT_TRUE(rig.waitFor([&] { return !menu->get_active(); }));
    EXPECT_TRUE(menu->get_has_tooltip());
    EXPECT_EQ(menu->get_tooltip_text(), "Delivery actions");
  }
}

// A loaded trip can move both ways. The step forward, to in transit, comes before the step back,
// to loading, and each label names the status it leads to.
TEST(DeliveryCardMenu, AdvanceEntriesNameTheirTarget) {
  TripsRig rig({"deliveries.execute"});
  auto& card =
      rig.show(*Gtk::make_managed<app::DeliveryCard>(rig.container(), tripOf("loaded"), [](const std::string&) {}));
  // The size is asserted first because the checks below index the list directly.
  ASSERT_GE(card.menuEntries().size(), 2u);
  EXPECT_EQ(card.menuEntries()[0], (app::DeliveryMenuEntry{"status:in_transit", "Advance → In transit"}));
  EXPECT_EQ(card.menuEntries()[1], (app::DeliveryMenuEntry{"status:loading", "Advance → Loading"}));
}

// The first card has every optional line filled in, the second has almost none, so each line is
// seen both present and absent or dashed.
TEST(DeliveryCardView, TheTripInLines) {
  TripsRig rig({"deliveries.read"});
  app::ConcreteTrip trip = tripOf("cancelled");
  // The status stays "cancelled"; this flag alone turns its text into "Cancelled after delivery".
  trip.cancelledAfterDelivery = true;
  trip.cancelReason = "Rejected on site";
  trip.deliveredVolumeM3 = 7.5;
  trip.scheduledAt = "2026-03-14T06:45:00Z";
  trip.notes = "Gate B";
  trip.overAllocated = true;
  trip.vehicle = refOf("v1", "Mixer 3", "AB-12");
  trip.driver = refOf("d1", "Karim");
  trip.mix = refOf("m1", "Béton C25", std::nullopt, "B25");
  int live = 0;
  rig.show(*Gtk::make_managed<app::DeliveryCard>(
      rig.container(), trip, [](const std::string&) {}, [&] { ++live; }));
  EXPECT_EQ(rig.textOf("delivery-status"), "Cancelled after delivery");
  EXPECT_EQ(rig.textOf("delivery-number"), "#4");
  EXPECT_TRUE(rig.shows("delivery-over"));
  // The plate is shown in preference to the truck's name, and further down the mix's code "B25" in
  // preference to "Béton C25".
  EXPECT_EQ(rig.textOf("delivery-vehicle"), "AB-12");
  // The driver's line carries the volumes too: planned 8, then an arrow and the 7.5 delivered.
  // Without a delivered volume the second card shows "8 m³" alone.
  EXPECT_EQ(rig.textOf("delivery-driver"), "Karim · 8 m³ → 7.5 m³");
  EXPECT_EQ(rig.textOf("delivery-time"), "2026-03-14 07:45");
  EXPECT_EQ(rig.textOf("delivery-mix"), "B25");
  EXPECT_EQ(rig.textOf("delivery-cancel-reason"), "Rejected on site");
  EXPECT_EQ(rig.textOf("delivery-notes"), "Gate B");
  ASSERT_TRUE(rig.press("delivery-live-gps"));
  EXPECT_EQ(live, 1);

  // A bare trip: the status, dashes, no mix, reason, notes, warning or live button.
  app::ConcreteTrip bare = tripOf("planned", std::nullopt, std::nullopt);
  // A reason on a trip that is not cancelled must not be shown, and neither must a mix whose name
  // is empty and whose code is missing.
  bare.cancelReason = "not after delivery";
  bare.mix = refOf("m1", "");
  // The live callback is given here too, so the missing live button is due to the trip itself and
  // not to an absent handler.
  rig.show(*Gtk::make_managed<app::DeliveryCard>(
      rig.container(), bare, [](const std::string&) {}, [&] { ++live; }));
  EXPECT_EQ(rig.textOf("delivery-status"), "Planned");
  EXPECT_EQ(rig.textOf("delivery-vehicle"), "—");
  EXPECT_EQ(rig.textOf("delivery-driver"), "— · 8 m³");
  EXPECT_EQ(rig.textOf("delivery-time"), "—");
  for (const char* name :
       {"delivery-mix", "delivery-cancel-reason", "delivery-notes", "delivery-over", "delivery-live-gps"})
    EXPECT_FALSE(rig.find(name)) << name;
}

// Serves the journal and the ledger of trip "t1" from strings a test can change at any time. A
// test calls serve() first and open() next, then reads the sheet by widget name; closeSheet() must
// come between two openings. GoogleTest builds a new fixture for each test, so no answer or
// failure count carries over.
class TripJournalView : public ::testing::Test {
 protected:
  void serve(std::string journal, std::string ledger = R"({"assignments":[]})") {
    *journal_ = std::move(journal);
    *ledger_ = std::move(ledger);
  }
  void SetUp() override {
    rig_.vehicles = {truckOf("v1", "Mixer 3", "AB-12")};
    rig_.drivers = {driverOf("d1", "Karim")};
    // The handlers share the strings by pointer and read them at each request, so a later serve()
    // changes the next answer without registering the route again. While failures_ is above zero,
    // each request takes one off and gets a 500: with 1, the first fails and the second succeeds.
    rig_.h.server.on("GET", "/api/v1/concrete-trips/t1/history", [j = journal_, f = failures_](const RecordedRequest&) {
      if (*f == 0) return LoopbackReply::json(200, *j);
      --*f;
      return LoopbackReply::json(500, "{}");
    });
    rig_.h.server.on("GET", "/api/v1/concrete-trips/t1/assignments",
                     [l = ledger_](const RecordedRequest&) { return LoopbackReply::json(200, *l); });
  }
  // Returns once the journal has been answered, well or badly; the ledger below it may still be
  // loading. The function has to stay void, because the ASSERT macros can only be used in a void
  // function.
  void open() {
    auto& page = rig_.show(*Gtk::make_managed<Gtk::Label>("page"));
    fw::spawn(untilClosed(app::showTripJournalSheet(page, rig_.container(), tripOf("loaded"))), "journal: ");
    ASSERT_TRUE(rig_.waitShown("trip-journal-sheet"));
    ASSERT_TRUE(rig_.waitFor([&] { return !rig_.find("live-loading"); }));
    ui_test::pumpPending();
  }
  void closeSheet() {
    while (auto* layer = rig_.host.topModal()) layer->close();
    // Waiting for the sheet to go keeps the next open() from finding the old one and reading its
    // rows.
    ASSERT_TRUE(rig_.waitFor([&] { return !rig_.find("trip-journal-sheet"); }));
  }

  std::shared_ptr<std::string> journal_ = std::make_shared<std::string>("{}");
  std::shared_ptr<std::string> ledger_ = std::make_shared<std::string>("{}");
  std::shared_ptr<int> failures_ = std::make_shared<int>(0);
  // Declared last, so the rig and its server are destroyed before the strings the handlers read.
  TripsRig rig_{{"deliveries.read"}};
};

// The answer has no "audit" at all, which must hide neither the steps nor the ledger. The first
// step names no author and so shows a dash.
TEST_F(TripJournalView, StepsWithoutAuditStillShowTheLedger) {
  serve(R"({"history":[
             {"id":"s1","newStatus":"planned","changedAt":"2026-03-14T05:00:00Z","notes":"delivery created"},
             {"id":"s2","newStatus":"loaded","changedAt":"2026-03-14T06:45:00Z","volumeM3":8,"changedByName":"Karim"}]})",
        R"({"assignments":[{"changedAt":"2026-03-14T05:00:00Z","driverId":"d1"}]})");
  open();
  EXPECT_EQ(rig_.textOf("ops-sheet-title"), "History · #4");
  EXPECT_EQ(rig_.texts("trip-step-status"), (std::vector<std::string>{"Planned", "Loaded · 8 m³"}));
  EXPECT_EQ(rig_.texts("trip-step-meta"),
            (std::vector<std::string>{"2026-03-14 06:00 · —", "2026-03-14 07:45 · Karim"}));
  // The stored note "delivery created" is shown in the app's own words. The second step has no
  // note and adds no line.
  EXPECT_EQ(rig_.texts("trip-step-notes"), std::vector<std::string>{"Delivery added"});
  EXPECT_FALSE(rig_.find("plan-audit-tile"));
  ASSERT_TRUE(rig_.waitShown("assign-ledger-heading"));
  // The driver's name may arrive after the heading. The result of the wait is not checked, since
  // the line below then fails with the actual text.
  rig_.waitFor([&] { return rig_.texts("assign-driver") == std::vector<std::string>{"Driver: — → Karim"}; });
  EXPECT_EQ(rig_.texts("assign-driver"), std::vector<std::string>{"Driver: — → Karim"});
  EXPECT_FALSE(rig_.find("live-empty"));
}

// The audit alone is enough to show the journal, even when the list of steps is empty.
TEST_F(TripJournalView, AuditEntriesFollowTheSteps) {
  serve(R"({"history":[],"audit":[{"action":"trip.assignment_changed","createdAt":"2026-03-14T06:45:00Z",
             "actorName":"Samia","reason":"Truck broke down",
             "fieldChanges":[{"field":"vehicleId","before":"v1","after":"v2"},{"field":"tripNumber","after":4}]}]})");
  open();
  EXPECT_EQ(rig_.texts("plan-audit-action"), std::vector<std::string>{"Truck or driver changed"});
  EXPECT_EQ(rig_.texts("plan-audit-meta"), std::vector<std::string>{"2026-03-14 07:45 · Samia"});
  // The change is shown with the ids as sent, although the rig knows "v1" as Mixer 3. The
  // "tripNumber" change is left out, so only one line is expected.
  EXPECT_EQ(rig_.texts("plan-audit-line"), std::vector<std::string>{"Truck: " + kL + "v1 → v2" + kR});
  EXPECT_EQ(rig_.texts("plan-audit-reason"), std::vector<std::string>{"Reason: Truck broke down"});
  EXPECT_FALSE(rig_.find("live-empty"));
  EXPECT_TRUE(rig_.find("assign-ledger"));
}

// With nothing to tell, the sheet does not build the ledger either, and so never asks for the
// assignments.
TEST_F(TripJournalView, NeitherStepsNorAuditShowsTheEmptyViewOnly) {
  serve(R"({"history":[],"audit":[]})");
  open();
  EXPECT_TRUE(rig_.shows("live-empty"));
  EXPECT_FALSE(rig_.find("assign-ledger"));
  EXPECT_EQ(rig_.h.server.countOf("GET", "/api/v1/concrete-trips/t1/assignments"), 0u);
}

// The answer is changed between two openings, so rows kept from the first would show one step
// instead of two.
TEST_F(TripJournalView, EachOpeningAsksTheServerAgain) {
  serve(R"({"history":[{"newStatus":"planned","changedAt":"2026-03-14T05:00:00Z"}]})");
  open();
  EXPECT_EQ(rig_.texts("trip-step-status"), std::vector<std::string>{"Planned"});
  closeSheet();
  serve(R"({"history":[{"newStatus":"planned","changedAt":"2026-03-14T05:00:00Z"},
                       {"newStatus":"loading","changedAt":"2026-03-14T06:00:00Z"}]})");
  open();
  EXPECT_EQ(rig_.texts("trip-step-status"), (std::vector<std::string>{"Planned", "Loading"}));
  // Two requests for two openings: the second list came from the server.
  EXPECT_EQ(rig_.h.server.countOf("GET", "/api/v1/concrete-trips/t1/history"), 2u);
}

// With the failure count at 1, the opening gets a 500 and the retry button gets the real answer.
// The step has no time and no author, yet is still listed.
TEST_F(TripJournalView, AFailureOffersARetry) {
  serve(R"({"history":[{"newStatus":"loaded"}]})");
  *failures_ = 1;
  open();
  ASSERT_TRUE(rig_.press("live-error-action"));
  // The press only starts the new request, so the row has to be waited for.
  ASSERT_TRUE(rig_.waitFor([&] { return rig_.texts("trip-step-status").size() == 1; }));
  EXPECT_EQ(rig_.texts("trip-step-status"), std::vector<std::string>{"Loaded"});
}

// The second entry's action, "request.split", has no text of its own and falls back to
// "Modification enregistrée". It names no author either, hence the dash.
TEST(OrderHistoryView, TheOrdersAuditInFrenchAskedAtEachOpening) {
  TripsRig rig({"planning.read"}, "fr");
  rig.h.server.on("GET", "/api/v1/concrete-requests/o1/audit", LoopbackReply::json(200, R"({"entries":[
                    {"action":"request.updated","createdAt":"2026-03-14T06:45:00Z","actorName":"Samia",
                     "fieldChanges":[{"field":"status","before":"pending","after":"scheduled"},
                                     {"field":"requestedVolumeM3","before":30,"after":32.5}]},
                    {"action":"request.split","createdAt":"2026-03-14T07:00:00Z"}]})"));
  app::ConcreteOrder order;
  order.id = "o1";
  order.requestNumber = "CR-12";
  auto& page = rig.show(*Gtk::make_managed<Gtk::Label>("page"));
  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE(opening);
    fw::spawn(untilClosed(app::showOrderHistorySheet(page, rig.container(), order)), "history: ");
    ASSERT_TRUE(rig.waitShown("order-history-sheet"));
    ASSERT_TRUE(rig.waitFor([&] { return rig.texts("plan-audit-action").size() == 2; }));
    EXPECT_EQ(rig.textOf("ops-sheet-title"), "Historique · CR-12");
    EXPECT_EQ(rig.texts("plan-audit-action"),
              (std::vector<std::string>{"Commande modifiée", "Modification enregistrée"}));
    // The values are translated as well as the field names: "pending" and "scheduled" become "À
    // approuver" and "Approuvée", and 32.5 is written with a decimal comma and its unit.
    EXPECT_EQ(rig.texts("plan-audit-line"),
              (std::vector<std::string>{"Statut: " + kL + "À approuver → Approuvée" + kR,
                                        "Quantité commandée: " + kL + "30 m³ → 32,5 m³" + kR}));
    EXPECT_EQ(rig.texts("plan-audit-meta"),
              (std::vector<std::string>{"2026-03-14 07:45 · Samia", "2026-03-14 08:00 · —"}));
    // The count must equal the number of the opening, 1 and then 2, so neither a reused answer nor
    // a doubled request passes.
    EXPECT_EQ(rig.h.server.countOf("GET", "/api/v1/concrete-requests/o1/audit"), static_cast<std::size_t>(opening));
    while (auto* layer = rig.host.topModal()) layer->close();
    // The next round waits for a sheet of the same name, so this one has to be gone first.
    ASSERT_TRUE(rig.waitFor([&] { return !rig.find("order-history-sheet"); }));
  }
}

TEST(OrderHistoryView, AnEmptyAuditAndAFailure) {
  TripsRig rig({"planning.read"});
  // The answers are given in order: the opening fails with a 500, and the retry gets an object
  // without "entries", which counts as an empty history.
  rig.h.server.on("GET", "/api/v1/concrete-requests/o1/audit",
                  LoopbackServer::sequence({LoopbackReply::json(500, "{}"), LoopbackReply::json(200, "{}")}));
  app::ConcreteOrder order;
  order.id = "o1";
  // The sheet is shown as a plain widget, so there is no modal layer to close at the end.
  rig.show(*Gtk::make_managed<app::OrderHistorySheet>(rig.container(), order));
  ASSERT_TRUE(rig.waitShown("live-error"));
  ASSERT_TRUE(rig.press("live-error-action"));
  ASSERT_TRUE(rig.waitShown("live-empty"));
  EXPECT_EQ(rig.textOf("live-empty-message"), "No status change recorded yet.");
}
