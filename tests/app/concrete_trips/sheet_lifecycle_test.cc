// Each concrete sheet, dialog and screen opened and closed ten times under Xvfb against a
// loopback server: every opening starts as the sheet's start state says, whatever the
// last one left typed; after a close no request is sent and no timer stays pending; and the
// sheet with its own fields is finalised.
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <router/router.h>

#include <functional>

#include "app/concrete_trips/concrete_trips_rig.h"
#include "app/data/manual_clock.h"
#include "components/customer_search_sheet.h"
#include "components/fleet_form_input.h"
#include "components/show_ops_sheet.h"
#include "data/dispatch/plan_rules.h"
#include "data/fleet/fleet_timers_provider.h"
#include "data/orgs/org_providers.h"
#include "features/concrete/concrete_catalogue_screen.h"
#include "features/concrete/order_create_sheet.h"
#include "features/concrete/planning_decision_dialog.h"
#include "features/concrete_trips/cancel_delivered_sheet.h"
#include "features/concrete_trips/cancel_order_dialog.h"
#include "features/concrete_trips/delivery_sheet.h"
#include "features/concrete_trips/plan_screen.h"
#include "features/concrete_trips/trip_media_screen.h"
#include "features/concrete_trips/volume_note_sheet.h"
#include "framework/ui/finalised.h"

using namespace concretetrips;

namespace {

// Awaits the sheet's own task and drops what it returns. The sheets finish with different result
// types, so this turns each into the Task<void> that the cycles below hand to fw::spawn.
template <class T>
fw::Task<void> untilGone(fw::Task<T> showing) {
  co_await showing;
}
// The customer search sheet needs a callback that yields a new customer; this one finishes at once
// with no choice, so nothing further opens from it.
fw::Task<std::optional<app::CustomerChoice>> noNewCustomer() { co_return std::nullopt; }

using ui_test::Finalised;

// The values are picked to be recognisable in the expected texts: 7.5 is what the order sheet must
// show, 6 what a new trip must propose, and "urgent" differs from the "normal" of a new order. The
// customer and the start time are left unset on purpose, as two cycles expect the texts for their
// absence.
app::ConcreteOrder cycledOrder() {
  app::ConcreteOrder order;
  order.id = "o1";
  order.requestNumber = "CR-1";
  order.deliveryDate = "2024-03-07";
  order.mixId = "m1";
  order.requestedVolumeM3 = 7.5;
  order.priority = "urgent";
  order.aggregates.unallocatedVolumeM3 = 6;
  return order;
}

// Belongs to the order above through requestId. Its 8 m³ differs from the order's 6 unallocated
// and 7.5 requested, so the text shows which number was used. It has no mix, so the "m1" expected
// when editing it can only come from the order.
app::ConcreteTrip cycledTrip() {
  app::ConcreteTrip trip;
  trip.id = "t1";
  trip.requestId = "o1";
  trip.tripNumber = 2;
  trip.status = "delivered";
  trip.plannedVolumeM3 = 8;
  trip.vehicleId = "v1";
  trip.scheduledAt = "2024-03-07T06:30:00Z";
  return trip;
}

const char* const kRights[] = {"planning.read",       "planning.manage",    "planning.schedule",
                               "deliveries.allocate", "deliveries.execute", "deliveries.load"};

// One rig serves all ten openings of a cycle, so its container, server and clock carry over from
// one opening to the next. That is what lets a later opening reveal something an earlier one left
// behind.
class CycleRig : public TripsRig {
 public:
  CycleRig() : TripsRig({std::begin(kRights), std::end(kRights)}) {
    // Puts the timers handed out by this provider on the manual clock, so they are counted by
    // pendingCount() and run only when the test calls advance().
    h.extraOverrides.push_back(app::fleetTimersProvider.overrideWithValue(clock.timers()));
    drivers = {driverOf("d1", "Karim")};
    // Answers by the query: only a request with includeInactive=true also gets the inactive m4. A
    // card for m4 therefore shows that the catalogue asked for retired mixes, and its absence that
    // it did not.
    h.server.on("GET", "/api/v1/concrete-mixes", [](const RecordedRequest& request) {
      const bool retired = request.rawQuery.find("includeInactive=true") != std::string::npos;
      return LoopbackReply::json(200, retired ? R"({"mixes":[{"id":"m1","name":"B25"},
                                                   {"id":"m4","name":"Old","isActive":false}]})"
                                              : R"({"mixes":[{"id":"m1","name":"B25"}]})");
    });
    h.server.on("GET", "/api/v1/construction-sites", LoopbackReply::json(200, R"({"sites":[],"total":0})"));
    h.server.on("GET", "/api/v1/concrete-trucks", LoopbackReply::json(200, R"({"trucks":[{"id":"v1","name":"M1"}]})"));
    h.server.on("GET", "/api/v1/fleet/dispatch-readiness", LoopbackReply::json(200, R"({"canOverride":true})"));
    h.server.on("GET", "/api/v1/customers", LoopbackReply::json(200, R"({"customers":[{"id":"c1","name":"ACME"}]})"));
    // The reply is the same empty plan for every day and status, so the plan screen's filters can
    // only be told apart by the queries in the server's log.
    h.server.on("GET", "/api/v1/concrete-requests", LoopbackReply::json(200, R"({"requests":[],"trips":[]})"));
    h.server.on("GET", "/api/v1/concrete-trips/t1/media", LoopbackReply::json(200, R"({"media":[]})"));
    router = planRouter();
  }

  // A page to open sheets over.
  Gtk::Widget& page() { return show(*Gtk::make_managed<Gtk::Label>("page")); }
  // Text fields come as two widget types, tried in turn. A missing field gives a marker with its
  // name instead of a null dereference, so the comparison with the expected text fails readably.
  std::string field(const std::string& name) {
    if (auto* entry = findAs<fw::ui::TextField>(name)) return entry->text().raw();
    if (auto* input = findAs<app::FleetFormInput>(name)) return input->text();
    return "<no field " + name + ">";
  }
  // Does nothing when the name matches neither type; the test asserts that the widget exists
  // before it types.
  void type(const std::string& name, const std::string& text) {
    if (auto* entry = findAs<fw::ui::TextField>(name)) entry->setText(text);
    if (auto* input = findAs<app::FleetFormInput>(name)) input->setText(text);
  }
  // Dereferences the lookup unchecked, so call it only once the widget is known to be there. The
  // test waits for the cycle's key before it runs start or use.
  template <class W>
  W& widget(const std::string& name) {
    return *findAs<W>(name);
  }

  sync_testing::ManualClock clock;
  std::unique_ptr<fw::Router> router;
};

// One row of the table the test walks. For each opening the callbacks run in the order open,
// ready, start and use, with the typing between the last two, and then the test closes what was
// opened.
struct Cycle {
  const char* name;
  const char* key;                              // the sheet's widget name
  // Each of these is watched for finalisation on its own as well as typed into, so a field that
  // outlives its sheet is noticed. The screens leave the list empty.
  std::vector<const char*> fields;              // its own text fields
  bool screen;                                  // it closes by leaving the page, not as a modal
  std::function<void(CycleRig&)> open;          // opens it
  // Evaluated repeatedly while waiting, so it should only look and not change anything.
  std::function<bool(CycleRig&)> ready;         // what it loads has come
  // Runs once per opening, before anything is typed. It may act on the widget to reach what it
  // reads, as the catalogue's does by changing tab.
  std::function<std::string(CycleRig&)> start;  // what it shows when it opens
  std::string expected;
  // What the user changes besides typing "12" in its fields; true once it has settled.
  std::function<bool(CycleRig&)> use = [](CycleRig&) { return true; };
};

std::string onOff(bool on) { return on ? "on" : "off"; }

// Texts are put in brackets where they may be empty, so an empty field reads as [] and a leftover
// as [12].
std::vector<Cycle> cycles() {
  return {
      {"the order sheet for a new order",
       "order-create-sheet",
       {"order-quantity", "order-instructions"},
       false,
       [](CycleRig& r) {
         // The spawned task runs for as long as the sheet is open, which is why the test can wait
         // for fw::detachedTasksRunning() to fall to zero after the close.
         fw::spawn(untilGone(app::showOrderCreateSheet(r.page(), r.container(), "org-1", "2024-03-07")), "cycle: ");
       },
       [](CycleRig& r) { return r.shows("order-mix") && r.shows("order-site"); },
       [](CycleRig& r) {
         const auto& s = r.widget<app::OrderCreateSheet>("order-create-sheet").state();
         return app::planDateText(s.day) + " " + s.priority + " pump " + onOff(s.pumpRequired) + " [" +
                r.field("order-quantity") + "] [" + r.field("order-instructions") + "] " +
                s.customerName.value_or("<none>");
       },
       "2024-03-07 normal pump off [] [] <none>"},
      {"the order sheet editing 7.5 m³ without a customer",
       "order-create-sheet",
       {"order-quantity", "order-instructions"},
       false,
       [](CycleRig& r) {
         // The day passed in, 2024-03-01, differs from the order's delivery date on purpose: the
         // expected text begins with 2024-03-07, so the order's own date must win.
         fw::spawn(untilGone(app::showOrderCreateSheet(r.page(), r.container(), "org-1", "2024-03-01", cycledOrder())),
                   "cycle: ");
       },
       [](CycleRig& r) { return r.shows("order-mix") && r.shows("order-site"); },
       [](CycleRig& r) {
         const auto& s = r.widget<app::OrderCreateSheet>("order-create-sheet").state();
         return app::planDateText(s.day) + " " + s.priority + " [" + r.field("order-quantity") + "] " + s.mixId + " " +
                s.customerName.value_or("<none>");
       },
       "2024-03-07 urgent [7.5] m1 —"},
      {"the trip sheet adding to an order with 6 m³ unallocated",
       app::DeliverySheet::kKey,
       {"delivery-quantity", "delivery-notes"},
       false,
       [](CycleRig& r) {
         fw::spawn(untilGone(app::showDeliverySheet(r.page(), r.container(), cycledOrder())), "cycle: ");
       },
       [](CycleRig& r) {
         // Besides the three lists, this waits until the server has been asked for readiness,
         // which is checked in its request log and not through a widget.
         return r.shows("delivery-trucks") && r.shows("delivery-drivers") && r.shows("delivery-mixes") &&
                r.h.server.countOf("GET", "/api/v1/fleet/dispatch-readiness") > 0;
       },
       [](CycleRig& r) {
         auto& s = r.widget<app::DeliverySheet>(app::DeliverySheet::kKey);
         return "[" + r.field("delivery-quantity") + "] [" + r.field("delivery-notes") + "] mix " + s.mixId() +
                " truck [" + s.truckId() + "]";
       },
       "[6.0] [] mix m1 truck []"},
      {"the trip sheet editing a trip without a mix",
       app::DeliverySheet::kKey,
       {"delivery-quantity", "delivery-notes"},
       false,
       [](CycleRig& r) {
         // With both an order and a trip, the trip's own values come first: 8.0 and not 6.0, and
         // truck v1. The mix falls back to the order's m1.
         fw::spawn(untilGone(app::showDeliverySheet(r.page(), r.container(), cycledOrder(), cycledTrip())), "cycle: ");
       },
       [](CycleRig& r) {
         return r.shows("delivery-trucks") && r.shows("delivery-drivers") && r.shows("delivery-mixes") &&
                r.h.server.countOf("GET", "/api/v1/fleet/dispatch-readiness") > 0;
       },
       [](CycleRig& r) {
         auto& s = r.widget<app::DeliverySheet>(app::DeliverySheet::kKey);
         return "[" + r.field("delivery-quantity") + "] mix " + s.mixId() + " truck " + s.truckId();
       },
       "[8.0] mix m1 truck v1"},
      {"the planning decision dialog",
       "plan-decision-dialog",
       {"plan-decline-reason"},
       false,
       [](CycleRig& r) {
         fw::spawn(untilGone(app::showPlanningDecisionDialog(r.page(), r.container(), cycledOrder())), "cycle: ");
       },
       [](CycleRig& r) { return r.shows("plan-decision-dialog"); },
       [](CycleRig& r) {
         // The order has a delivery date but no start time, hence the date followed by "No time
         // selected".
         return r.textOf("plan-approval-date-value") + " " + r.textOf("plan-approval-time-subtitle") + " [" +
                r.field("plan-decline-reason") + "]";
       },
       "2024-03-07 No time selected []"},
      {"the volume-note sheet",
       app::VolumeNoteSheet::kKey,
       {"volume-note-quantity", "volume-note-text"},
       false,
       [](CycleRig& r) {
         app::VolumeNoteProps props;
         props.title = "Delivered";
         props.quantityLabel = "m³";
         props.initialQuantity = 8;
         props.noteLabel = "Note";
         fw::spawn(untilGone(app::showVolumeNoteSheet(r.page(), r.container(), props)), "cycle: ");
       },
       [](CycleRig& r) { return r.shows(app::VolumeNoteSheet::kKey); },
       [](CycleRig& r) {
         return "[" + r.field("volume-note-quantity") + "] [" + r.field("volume-note-text") + "] error [" +
                r.textOf("volume-note-error") + "]";
       },
       "[8.0] [] error []"},
      {"the order cancellation dialog",
       "order-cancel-dialog",
       {"order-cancel"},
       false,
       [](CycleRig& r) { fw::spawn(untilGone(app::askCancelOrderReason(r.page(), r.container())), "cycle: "); },
       [](CycleRig& r) { return r.shows("order-cancel-dialog"); },
       [](CycleRig& r) { return "[" + r.field("order-cancel") + "]"; },
       "[]"},
      {"the delivered-trip cancellation sheet",
       app::CancelDeliveredSheet::kKey,
       {"cancel-delivered-reason"},
       false,
       [](CycleRig& r) {
         fw::spawn(untilGone(app::showCancelDeliveredSheet(r.page(), r.container(), cycledTrip())), "cycle: ");
       },
       [](CycleRig& r) { return r.shows(app::CancelDeliveredSheet::kKey); },
       [](CycleRig& r) {
         auto& s = r.widget<app::CancelDeliveredSheet>(app::CancelDeliveredSheet::kKey);
         return "[" + r.field("cancel-delivered-reason") + "] photos " + std::to_string(s.mediaIds().size()) +
                " busy " + onOff(s.busy());
       },
       "[] photos 0 busy off"},
      {"the customer search sheet",
       "customer-search-sheet",
       {"customer-search"},
       false,
       [](CycleRig& r) {
         // This sheet is given its timers directly, so the rig's clock is passed here for
         // pendingCount() to see them.
         auto& sheet = *Gtk::make_managed<app::CustomerSearchSheet>(
             r.container(), [](Gtk::Widget&, std::string) { return noNewCustomer(); }, r.clock.timers());
         fw::spawn(untilGone(app::showOpsSheet(r.page(), sheet)), "cycle: ");
       },
       [](CycleRig& r) { return r.shows("customer-row-c1"); },
       [](CycleRig& r) {
         // The timer count is part of the start state: merely opening the sheet must not leave a
         // search waiting.
         return "[" + r.field("customer-search") + "] query [" +
                r.widget<app::CustomerSearchSheet>("customer-search-sheet").activeQuery() + "] timers " +
                std::to_string(r.clock.pendingCount());
       },
       "[] query [] timers 0"},
      {"the catalogue",
       "concrete-catalogue",
       {},
       true,
       [](CycleRig& r) { r.show(*Gtk::make_managed<app::ConcreteCatalogueScreen>(r.container(), *r.router)); },
       [](CycleRig& r) { return r.shows("customer-card-c1"); },
       [](CycleRig& r) {
         auto& screen = r.widget<app::ConcreteCatalogueScreen>("concrete-catalogue");
         // The mixes are on another tab. Waiting for m1 first means the list has loaded, so a
         // missing m4 really means it is not listed and not that it has yet to arrive.
         screen.tabs().setSelected(1);
         if (!r.waitFor([&] { return r.shows("mix-card-m1"); })) return std::string("<no mixes>");
         return "retired " + onOff(screen.showRetired().active()) + " listed " + onOff(r.shows("mix-card-m4"));
       },
       "retired off listed off",
       [](CycleRig& r) {
         // Leaves the switch on when the screen is left; the next opening must show it off again
         // and m4 gone.
         r.widget<app::ConcreteCatalogueScreen>("concrete-catalogue").showRetired().setActive(true);
         return r.waitFor([&] { return r.shows("mix-card-m4"); });
       }},
      {"the plan screen",
       "plan-screen",
       {},
       true,
       [](CycleRig& r) { r.show(*Gtk::make_managed<app::ConcretePlanScreen>(r.container(), *r.router)); },
       [](CycleRig& r) { return r.shows("plan-board"); },
       [](CycleRig& r) {
         auto& s = r.widget<app::ConcretePlanScreen>("plan-screen");
         // The screen starts on the current local day, so the date is replaced by "today" to keep
         // the expected text fixed. Any other day is printed as it is and fails the comparison.
         return (s.date() == app::planDayKey(Glib::DateTime::create_now_local()) ? "today" : s.date()) + " status [" +
                s.status() + "]";
       },
       "today status []",
       [](CycleRig& r) {
         // Two changes in a row may each cause a request, so the wait accepts only one that
         // carries both the new status and the new date, and then needs the board to be shown.
         auto& screen = r.widget<app::ConcretePlanScreen>("plan-screen");
         screen.showStatus("delivered");
         screen.stepDay(1);
         return r.waitFor([&] {
           for (const RecordedRequest& q : r.h.server.requests())
             if (q.path == "/api/v1/concrete-requests" && q.queryValue("status") == "delivered" &&
                 q.queryValue("date") == screen.date())
               return r.shows("plan-board");
           return false;
         });
       }},
      {"the trip media screen",
       "media-screen",
       {},
       true,
       [](CycleRig& r) {
         r.show(*Gtk::make_managed<app::TripMediaScreen>(r.container(), *r.router, app::TripMediaScope{"t1", false}));
       },
       [](CycleRig& r) { return r.shows("media-empty"); },
       [](CycleRig& r) {
         return "sending " + onOff(r.widget<app::TripMediaScreen>("media-screen").sending()) + " [" +
                r.widget<fw::ui::ActionButton>("media-add").labelText().raw() + "]";
       },
       "sending off [Add photo/video]"},
  };
}

}  // namespace

// Each cycle gets a fresh rig, then ten rounds on it. The first round checks the plain start
// state; the later nine check that the typing and changes of the round before have not survived.
TEST(SheetLifecycle, TenOpeningsEachStartAfreshAndLeaveNothingBehind) {
  for (const Cycle& c : cycles()) {
    SCOPED_TRACE(c.name);
    Finalised finalised;  // outlives the rig, whose widgets it watches
    CycleRig rig;
    for (int round = 0; round < 10; ++round) {
      SCOPED_TRACE("opening " + std::to_string(round + 1));
      c.open(rig);
      // The key is looked up before ready runs, as some ready and start callbacks rely on the
      // sheet being there. A failed ASSERT ends the whole test, including the cycles still to
      // come, whereas a failed EXPECT lets the round go on.
      ASSERT_TRUE(rig.waitFor([&] { return rig.find(c.key) != nullptr && c.ready(rig); }));
      ui_test::pumpPending();
      EXPECT_EQ(c.start(rig), c.expected);
      finalised.watch(*rig.find(c.key));
      for (const char* field : c.fields) {
        ASSERT_NE(rig.find(field), nullptr) << field;
        finalised.watch(*rig.find(field));
        // "12" differs from every start value in the table, such as 7.5, 6.0, 8.0 and empty, so
        // text left from the last opening cannot pass for the start state.
        rig.type(field, "12");
      }
      ASSERT_TRUE(c.use(rig));
      ui_test::pumpPending();
      // Counted after the changes have settled but before the close, so a request sent by the
      // closing itself is caught as well.
      const std::size_t sent = rig.h.server.requests().size();
      if (c.screen) {
        // Showing a plain label in place of the screen is how the user leaves it; there is no
        // modal to close.
        rig.page();
      } else {
        ASSERT_NE(rig.host.topModal(), nullptr);
        // The modal layer is watched along with the sheet inside it, and must be watched before
        // close(), while it can still be reached.
        finalised.watch(*rig.host.topModal());
        rig.host.topModal()->close();
      }
      // A modal's own timers stop as it closes, though its layer stays a turn longer.
      if (!c.screen) EXPECT_EQ(rig.clock.pendingCount(), 0u) << "a timer outlived the close";
      // Both conditions must hold together: no watched widget is alive, and the task that awaited
      // the sheet has finished.
      EXPECT_TRUE(rig.waitFor([&] { return finalised.alive() == 0 && fw::detachedTasksRunning() == 0; }))
          << finalised.alive() << " widgets left";
      ui_test::pumpPending();
      // What the screen watched has let go of its timers too.
      EXPECT_EQ(rig.clock.pendingCount(), 0u) << "a timer outlived what it was for";
      // Well past every debounce and reload anything may have started.
      rig.clock.advance(std::chrono::minutes(5));
      ui_test::pumpPending();
      // The late requests are joined into one text, so a failure names the method, path and query
      // of each and not just how many there were.
      std::string after;
      for (std::size_t i = sent; i < rig.h.server.requests().size(); ++i)
        after += rig.h.server.requests()[i].method + " " + rig.h.server.requests()[i].path + "?" +
                 rig.h.server.requests()[i].rawQuery + "\n";
      EXPECT_EQ(after, "");
    }
  }
}
