// The concrete order screen walked as a new user would, in the dark theme, with a picture
// after every step:
//   concrete_trips_demo [--lang=en|fr|ar] --shots=DIR
// An order with trips in several states: the order and its cards, a trip's menu, its
// journal (steps, audit entries, ledger), the order's history, the delivery sheet with a
// refusal for capacity and allocation, and the confirmation sheet. Exits non-zero, naming
// the step, when a step does not come about.
#include <gtkmm.h>
#include <router/router.h>

#include <filesystem>
#include <iostream>

#include "app/concrete_trips/concrete_trips_rig.h"
#include "app/support/demo_start.h"
#include "app/support/demo_walk.h"
#include "app/support/label_pages.h"
#include "components/locale_direction.h"
#include "features/concrete_trips/delivery_card.h"
#include "features/concrete_trips/delivery_sheet.h"
#include "features/concrete_trips/order_screen.h"

namespace {

using namespace concretetrips;

// Served as the order's detail, and parsed again in the confirm step, which takes trips[1], so the
// order of the trips matters. The volumes agree with each other: three trips of 8 make 24 planned,
// which leaves 32 - 24 = 8 unallocated, and 32 - 7.5 delivered leaves 24.5 remaining. The
// cancelled t3 is counted among the 24 planned.
const char* const kDetail = R"({
  "request": {"id":"o1","requestNumber":"CR-2026-0142","status":"in_progress","requestedVolumeM3":32,
    "deliveryDate":"2026-03-14","customer":{"id":"c1","name":"Sotravo Bâtiment","phone":"0550 12 34 56"},
    "mix":{"id":"m1","code":"B25","name":"Béton 25"},"requester":{"id":"u1","name":"Nadia Ferhat"},
    "confirmedWindowStart":"2026-03-14T06:45:00Z","requestedStartAt":"2026-03-14T06:00:00Z",
    "constructionSite":{"id":"s1","name":"Tour B, Bab Ezzouar"},"pumpRequired":true,"pumpType":"Girafe 36 m",
    "instructions":"Entrée par la porte nord"},
  "trips": [
    {"id":"t1","requestId":"o1","tripNumber":1,"status":"delivered","plannedVolumeM3":8,"deliveredVolumeM3":7.5,
     "vehicleId":"v1","vehicle":{"id":"v1","name":"Toupie 1","plate":"10123-116-16"},
     "driver":{"id":"d1","name":"Karim Belkacem"},"scheduledAt":"2026-03-14T06:45:00Z",
     "mix":{"id":"m1","code":"B25","name":"Béton 25"}},
    {"id":"t2","requestId":"o1","tripNumber":2,"status":"in_transit","plannedVolumeM3":8,"vehicleId":"v2",
     "vehicle":{"id":"v2","name":"Toupie 2","plate":"10456-116-16"},"driver":{"id":"d2","name":"Yacine Haddad"},
     "scheduledAt":"2026-03-14T07:30:00Z","overCapacity":true,"notes":"Accès étroit"},
    {"id":"t3","requestId":"o1","tripNumber":3,"status":"cancelled","plannedVolumeM3":8,"cancelledAfterDelivery":true,
     "cancelReason":"Refusé au chantier : affaissement hors tolérance","scheduledAt":"2026-03-14T08:15:00Z"}],
  "aggregates": {"requestedVolumeM3":32,"deliveredVolumeM3":7.5,"inProgressVolumeM3":8,"plannedVolumeM3":24,
    "remainingVolumeM3":24.5,"unallocatedVolumeM3":8}})";

// The history reply for trip t2. Its parts are uneven: only the loaded step has a volume, and the
// last step names nobody. The audit entry ends at the 8 m³ and 07:30Z that kDetail gives for t2,
// so a change to one needs the same change in the other.
const char* const kJournal = R"({"history":[
    {"newStatus":"planned","changedAt":"2026-03-14T05:40:00Z","changedByName":"Samia","notes":"delivery created with initial assignment"},
    {"newStatus":"loading","changedAt":"2026-03-14T06:50:00Z","changedByName":"Karim Belkacem"},
    {"newStatus":"loaded","changedAt":"2026-03-14T07:05:00Z","volumeM3":8,"changedByName":"Karim Belkacem"},
    {"newStatus":"in_transit","changedAt":"2026-03-14T07:12:00Z"}],
  "audit":[{"action":"trip.updated","createdAt":"2026-03-14T06:10:00Z","actorName":"Samia",
    "fieldChanges":[{"field":"plannedVolumeM3","before":7,"after":8},
                    {"field":"scheduledAt","before":"2026-03-14T07:00:00Z","after":"2026-03-14T07:30:00Z"}]}]})";

// The assignment ledger of t2. The second entry has no vehicleId because only the driver moved,
// from d1 to d2, which is the driver kDetail shows on t2. The journal step waits for two driver
// labels, one for each entry here.
const char* const kLedger = R"({"assignments":[
    {"changedAt":"2026-03-14T05:40:00Z","vehicleId":"v2","driverId":"d1"},
    {"changedAt":"2026-03-14T06:20:00Z","driverId":"d2","previousDriverId":"d1","reason":"Karim sur la rotation 1"}]})";

// Three entries, the number the history step waits for. The created entry has fields with no
// "before" value, and the volume goes from 30 to the 32 that kDetail requests.
const char* const kAudit = R"({"entries":[
    {"action":"request.created","createdAt":"2026-03-12T09:00:00Z","actorName":"Nadia Ferhat",
     "fieldChanges":[{"field":"requestedVolumeM3","after":30},{"field":"pumpRequired","after":true}]},
    {"action":"request.updated","createdAt":"2026-03-12T15:30:00Z","actorName":"Nadia Ferhat",
     "fieldChanges":[{"field":"requestedVolumeM3","before":30,"after":32}]},
    {"action":"request.approved","createdAt":"2026-03-13T08:00:00Z","actorName":"Samia",
     "fieldChanges":[{"field":"status","before":"pending","after":"scheduled"}]}]})";

}  // namespace

// Returns 2 for a missing picture directory, 1 when an exception ends the walk and 0 when every
// step came about. Each step is given an action and a condition, and each builds on what the one
// before left on screen, so they can't be reordered freely.
int main(int argc, char** argv) {
  const demo::Options options = demo::parseOptions(argc, argv);
  if (options.shots.empty()) {
    std::cerr << "usage: concrete_trips_demo [--lang=en|fr|ar] --shots=DIR\n";
    return 2;
  }
  // A directory that is already there is no error, so a run can be repeated into the same place.
  std::filesystem::create_directories(options.shots);
  // Declared outside the try block, so it is built before the rig and its widgets and destroyed
  // after them.
  demo::Start start("org.tolbrenn.ConcreteTripsDemo", TOLBRENN_TEST_BUNDLE_DATA);
  try {
    // Built inside the try block: when a step throws, the rig's destructor closes the layers and
    // waits for the running tasks before the handler prints the message.
    TripsRig rig({"planning.manage", "planning.schedule", "deliveries.allocate", "deliveries.execute",
                  "deliveries.correct", "deliveries.override", "gps.history.read"},
                 options.language);
    // The rig's providers read these lists when they are asked, so they are filled before the
    // screen is shown. The ids are the ones kDetail and kLedger use.
    rig.vehicles = {truckOf("v1", "Toupie 1", "10123-116-16"), truckOf("v2", "Toupie 2", "10456-116-16")};
    rig.drivers = {driverOf("d1", "Karim Belkacem"), driverOf("d2", "Yacine Haddad")};
    auto& server = rig.h.server;
    // The replies are registered before the screen is built, so its first requests already find
    // them.
    server.on("GET", "/api/v1/concrete-requests/o1", LoopbackReply::json(200, kDetail));
    server.on("GET", "/api/v1/concrete-trips/t2/history", LoopbackReply::json(200, kJournal));
    server.on("GET", "/api/v1/concrete-trips/t2/assignments", LoopbackReply::json(200, kLedger));
    server.on("GET", "/api/v1/concrete-requests/o1/audit", LoopbackReply::json(200, kAudit));
    server.on("GET", "/api/v1/concrete-trucks",
              LoopbackReply::json(200, R"({"trucks":[{"id":"v1","name":"Toupie 1","plate":"10123-116-16",
                "capacityM3":8,"tripsToday":2,"volumeToday":15.5,"driver":{"id":"d1","name":"Karim Belkacem"}}]})"));
    server.on("GET", "/api/v1/concrete-mixes",
              LoopbackReply::json(200, R"({"mixes":[{"id":"m1","code":"B25","name":"Béton 25"}]})"));
    server.on("GET", "/api/v1/fleet/dispatch-readiness", LoopbackReply::json(200, R"({"canOverride":true})"));
    // This reply refuses every new trip, so the demo never gets past the refusal. The two issue
    // codes give the refused sheet both a capacity and an allocation problem to show.
    server.on("POST", "/api/v1/concrete-requests/o1/trips",
              LoopbackReply::json(409, R"({"message":"Over the limits","overrideable":true,"issues":[
                {"code":"over_capacity","message":"Toupie 1: 8 m³ max"},
                {"code":"over_allocated","message":"Order is fully allocated"}]})"));
    fw::Router router(apptest::labelPages({"/home", "/more/plan/:id"}, "/home"));
    router.push("/more/plan/o1");
    app::LocaleDirection direction(rig.container());
    rig.window.set_decorated(false);
    auto& screen = rig.show(*Gtk::make_managed<app::ConcreteOrderScreen>(rig.container(), router, "o1"));
    // Has to follow show(), which asks for 900 by 1000.
    rig.window.resize(1100, 1000);
    demo::Walk walk(rig, options.shots);
    // Nothing to do here, since the screen loads by itself. The card waited for belongs to the
    // last trip in kDetail.
    walk.step(
        "1-order", [] {}, [&] { return rig.shows("delivery-card-t3"); });
    walk.step(
        "2-trip-menu",
        [&] {
          auto* card = rig.findAs<app::DeliveryCard>("delivery-card-t2");
          fw::ui::findWidgetAs<Gtk::MenuButton>(*card, "delivery-menu")->clicked();
        },
        [&] {
          // The card and its button are looked up afresh instead of being kept from the action, so
          // a card rebuilt in between leaves no stale pointer.
          auto* menu = fw::ui::findWidgetAs<Gtk::MenuButton>(*rig.findAs<app::DeliveryCard>("delivery-card-t2"),
                                                             "delivery-menu");
          // A popover can exist without being on screen; being mapped is what shows that the menu
          // is open.
          return menu->get_popover()->get_mapped();
        });
    // Relies on the menu opened by the step before. The condition asks for the two driver labels
    // as well as the heading, so the picture isn't taken over a ledger that is still empty.
    walk.step(
        "3-journal",
        [&] {
          // The menu item is reached through the button's popover, because a popover isn't among
          // the children of its button and a search from the card alone could miss it.
          fw::ui::findWidgetAs<Gtk::Button>(*fw::ui::findWidgetAs<Gtk::MenuButton>(
                                                 *rig.findAs<app::DeliveryCard>("delivery-card-t2"), "delivery-menu")
                                                 ->get_popover(),
                                            "delivery-menu-journal")
              ->clicked();
        },
        [&] { return rig.shows("assign-ledger-heading") && rig.texts("assign-driver").size() == 2; });
    walk.step(
        "4-history",
        [&] {
          while (auto* layer = rig.host.topModal()) layer->close();
          // Calls the screen's handler directly, with no menu opened first. The loop above has
          // closed the journal, so the history isn't stacked on it.
          screen.onOrderAction("history");
        },
        [&] { return rig.texts("plan-audit-action").size() == 3; });
    walk.step(
        "5-delivery",
        [&] {
          while (auto* layer = rig.host.topModal()) layer->close();
          // Lets the work queued by the closing run before the button underneath is pressed.
          ui_test::pumpPending();
          rig.press("plan-add-delivery");
        },
        [&] { return rig.shows("delivery-trucks") && rig.shows("delivery-drivers"); });
    // Saves the sheet with its opening values. The POST is answered with the 409 above, and the
    // capacity box appearing shows that the refusal was read.
    walk.step(
        "6-delivery-refused", [&] { rig.findAs<app::DeliverySheet>("delivery-sheet")->save(); },
        [&] { return rig.shows("delivery-accept-capacity"); });
    walk.step(
        "7-confirm",
        [&] {
          while (auto* layer = rig.host.topModal()) layer->close();
          ui_test::pumpPending();
          // Index 1 is t2, the trip in transit. It is parsed from the same text the server sent,
          // so the handler gets the trip that the card shows.
          screen.onTripAction(app::ConcreteTrip::fromJson(Json::parse(kDetail)["trips"][1]), "confirm");
        },
        [&] { return rig.shows("volume-note-sheet"); });
    while (auto* layer = rig.host.topModal()) layer->close();
    // Waits while the router and the rig are still in scope, so a task that finishes late still
    // finds the objects it uses.
    ui_test::pumpUntil([] { return fw::detachedTasksRunning() == 0; });
  } catch (const std::exception& e) {
    std::cerr << "concrete trips demo: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
