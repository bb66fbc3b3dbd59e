// The concrete plan screen walked as a new user would, signed in as a planner, with a
// picture after every step:
//   plan_screen_demo [--lang=en|fr|ar] --shots=DIR
// The day with its orders and trips, the next day, the status filter, the order sheet
// from "Add order", the catalogue, and the day printed: the print dialog's document is
// written to DIR/plan-day.pdf. Exits non-zero, naming the step, when a step does not
// come about.
#include <gtkmm.h>
#include <router/router.h>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/concrete_trips/concrete_trips_rig.h"
#include "app/delivery_notes/test_print_dialog.h"
#include "app/support/demo_start.h"
#include "app/support/demo_walk.h"
#include "app/support/label_pages.h"
#include "components/locale_direction.h"
#include "features/concrete/concrete_catalogue_screen.h"
#include "features/concrete_trips/plan_screen.h"

namespace {

using namespace concretetrips;

// Three orders and five trips tied by requestId: t1 to t4 belong to o1, t5 to o3, and o2 has none.
// The summary is written by hand and must be kept in step with the rows: 32 + 12 + 8 = 52 m³
// requested, 7.5 + 8 = 15.5 delivered, 52 - 15.5 = 36.5 remaining, and o2's 12 unallocated.
const char* const kDay = R"({
  "requests": [
    {"id":"o1","requestNumber":"CR-2026-0142","status":"in_progress","requestedVolumeM3":32,"deliveryDate":"2026-03-14",
     "customer":{"id":"c1","name":"Sotravo Bâtiment"},"mix":{"id":"m1","code":"B25","name":"Béton 25"},
     "requester":{"id":"u1","name":"Nadia Ferhat"},"constructionSite":{"id":"s1","name":"Tour B, Bab Ezzouar"},
     "pumpRequired":true,"pumpVehicle":{"id":"p1","name":"Girafe 36 m"},
     "aggregates":{"requestedVolumeM3":32,"deliveredVolumeM3":15.5,"inProgressVolumeM3":8,"plannedVolumeM3":8,
       "tripCount":4}},
    {"id":"o2","requestNumber":"CR-2026-0143","status":"pending","requestedVolumeM3":12,"deliveryDate":"2026-03-14",
     "customer":{"id":"c2","name":"Cosider Travaux Publics"},"mix":{"id":"m2","code":"B30","name":"Béton 30"},
     "aggregates":{"requestedVolumeM3":12}},
    {"id":"o3","requestNumber":"CR-2026-0144","status":"scheduled","requestedVolumeM3":8,"deliveryDate":"2026-03-14",
     "customer":{"id":"c3","name":"Entreprise Hamdi"},"mix":{"id":"m1","code":"B25","name":"Béton 25"},
     "constructionSite":{"id":"s3","name":"Villa Chéraga"},
     "aggregates":{"requestedVolumeM3":8,"plannedVolumeM3":8,"tripCount":1}}],
  "trips": [
    {"id":"t1","requestId":"o1","tripNumber":1,"status":"delivered","plannedVolumeM3":8,"deliveredVolumeM3":7.5,
     "vehicle":{"id":"v1","name":"Toupie 1","plate":"10123-116-16"},"driver":{"id":"d1","name":"Karim Belkacem"}},
    {"id":"t2","requestId":"o1","tripNumber":2,"status":"delivered","plannedVolumeM3":8,"deliveredVolumeM3":8,
     "vehicle":{"id":"v2","name":"Toupie 2","plate":"10456-116-16"},"driver":{"id":"d2","name":"Yacine Haddad"}},
    {"id":"t3","requestId":"o1","tripNumber":3,"status":"in_transit","plannedVolumeM3":8,
     "vehicle":{"id":"v1","name":"Toupie 1","plate":"10123-116-16"},"driver":{"id":"d1","name":"Karim Belkacem"}},
    {"id":"t4","requestId":"o1","tripNumber":4,"status":"planned","plannedVolumeM3":8,
     "vehicle":{"id":"v3","name":"Toupie 3"}},
    {"id":"t5","requestId":"o3","tripNumber":1,"status":"planned","plannedVolumeM3":8}],
  "summary": {"requestedVolumeM3":52,"deliveredVolumeM3":15.5,"inProgressVolumeM3":8,"plannedVolumeM3":16,
    "remainingVolumeM3":36.5,"unallocatedVolumeM3":12,"tripCount":5,"requestCount":3,"pumpRequiredCount":1,
    "assignedTruckCount":3,"availableTruckCount":7}})";

// The vehicle ids are those of the trips in kDay, so v1 to v3 are the same trucks in both answers.
const char* const kFleet =
    R"({"summary":{"mixers":{"available":4,"busy":3,"at_site":1},"pumps":{"available":1,"busy":1}},
  "vehicles":[{"id":"v1","name":"Toupie 1","state":"busy","place":{"name":"Tour B"}},
              {"id":"v2","name":"Toupie 2","state":"available","place":{"name":"Centrale Rouiba"}},
              {"id":"v3","name":"Toupie 3","state":"at_site","place":{"name":"Centrale Rouiba"}}]})";

}  // namespace

// Returns 2 when no picture directory is given, 1 when an exception ends the walk, and 0 when it
// ran to its end.
int main(int argc, char** argv) {
  const demo::Options options = demo::parseOptions(argc, argv);
  if (options.shots.empty()) {
    std::cerr << "usage: plan_screen_demo [--lang=en|fr|ar] --shots=DIR\n";
    return 2;
  }
  // Makes missing parent directories as well, and accepts a directory that is already there.
  std::filesystem::create_directories(options.shots);
  // Declared outside the try block, so it is set up before the rig and its window and is destroyed
  // after them.
  demo::Start start("org.tolbrenn.PlanScreenDemo", TOLBRENN_TEST_BUNDLE_DATA);
  try {
    // Without "planning.read" the screen shows just a text and asks for no day; the other rights
    // belong to the planner's actions.
    TripsRig rig({"planning.read", "planning.manage", "planning.schedule", "deliveries.allocate"}, options.language);
    // Takes the place of the desktop's print dialog and keeps what it was given in calls, which
    // step 5 waits for and the PDF is written from.
    printtest::TestPrintDialog dialog(rig.h.messenger);
    // Pushed before the container is first asked for below, so that the screen finds the bundled
    // fonts when it prints.
    rig.h.extraOverrides.push_back(
        app::planPrintFontDirProvider.overrideWithValue(std::string(TOLBRENN_TEST_BUNDLE_DATA) + "/fonts"));
    auto& server = rig.h.server;
    // Answers by the query: the 14th gives kDay, and other dates give an empty day. The reply is
    // built anew for each request, so a filtered answer leaves nothing behind for the next one.
    server.on("GET", "/api/v1/concrete-requests", [](const RecordedRequest& r) {
      const bool shown = r.queryValue("date") == "2026-03-14";
      Json day = Json::parse(kDay);
      // An empty day still carries its three keys, with empty lists and an empty summary, and is
      // thus a normal reply and not an error.
      if (!shown) day = Json{{"requests", Json::array()}, {"trips", Json::array()}, {"summary", Json::object()}};
      // Filters the orders alone. With status=pending just o2 is kept, while the trips and the
      // summary stay those of the whole day.
      if (const auto status = r.queryValue("status")) {
        Json kept = Json::array();
        for (const Json& order : day["requests"])
          if (order["status"] == *status) kept.push_back(order);
        day["requests"] = kept;
      }
      return LoopbackReply::json(200, day.dump());
    });
    server.on("GET", "/api/v1/fleet/availability", LoopbackReply::json(200, kFleet));
    server.on("GET", "/api/v1/concrete-mixes",
              LoopbackReply::json(200, R"({"mixes":[{"id":"m1","code":"B25","name":"Béton 25"},
                {"id":"m2","code":"B30","name":"Béton 30"}]})"));
    server.on("GET", "/api/v1/customers",
              LoopbackReply::json(200, R"({"customers":[{"id":"c1","name":"Sotravo Bâtiment","phone":"0550 12 34 56"},
                {"id":"c2","name":"Cosider Travaux Publics"}]})"));
    // The router has plain label pages for these paths and starts on /home. It does not build the
    // plan screen; the rig shows that itself further down.
    fw::Router router(apptest::labelPages({"/home", "/more/plan", "/more/plan/:id", "/alerts"}, "/home"));
    router.push("/more/plan");
    app::LocaleDirection direction(rig.container());
    rig.window.set_decorated(false);
    auto* screen = &rig.show(*Gtk::make_managed<app::ConcretePlanScreen>(rig.container(), router));
    rig.window.resize(1000, 1200);
    // The screen opens on today's date, for which the server above has no orders, so the day of
    // kDay has to be chosen before the first picture.
    screen->showDay("2026-03-14");
    demo::Walk walk(rig, options.shots);
    // A step has the picture's name, an action and the condition to wait for. The action is empty
    // here because the day has already been asked for.
    walk.step(
        "1-day", [] {}, [&] { return rig.shows("plan-order-o3") && rig.shows("fa-row"); });
    // The date is checked along with the empty view, so an empty view that came up on some other
    // day does not pass for the 15th.
    walk.step(
        "2-next-day", [&] { rig.press("plan-day-forward"); },
        [&] { return rig.shows("live-empty") && screen->date() == "2026-03-15"; });
    // Goes back to the 14th before filtering, since the 15th has no orders. That o1 is gone is the
    // telling half of the condition: o2 stands on the unfiltered board as well.
    walk.step(
        "3-filter",
        [&] {
          rig.press("plan-day-back");
          rig.press("plan-chip-pending");
        },
        [&] { return rig.shows("plan-order-o2") && !rig.shows("plan-order-o1"); });
    // Clears the filter first, so that the later print step starts from the whole day and not from
    // the pending orders.
    walk.step(
        "4-add-order",
        [&] {
          rig.press("plan-chip-all");
          rig.press("plan-add-order");
        },
        [&] { return rig.shows("order-create-sheet"); });
    // The order sheet of step 4 is still open, so the open layers are closed before the print
    // button is pressed.
    walk.step(
        "5-print",
        [&] {
          while (auto* layer = rig.host.topModal()) layer->close();
          // Lets the work left over from closing the layers run before the next press.
          ui_test::pumpPending();
          rig.press("plan-print");
        },
        [&] { return dialog.calls.size() == 1; });
    // Step 5 has waited for exactly one call, so index 0 exists. Binary mode keeps the PDF's bytes
    // as they are.
    std::ofstream(options.shots + "/plan-day.pdf", std::ios::binary) << dialog.calls[0].document;
    std::cout << "print job: " << dialog.calls[0].name << "\n";
    walk.step(
        "6-catalogue",
        [&] {
          // The press goes through the screen's own button, and the page is then put in the window
          // by hand so that there is something to picture.
          rig.press("plan-catalogue");
          // The rig has no router view: the catalogue page is shown as the router built it.
          rig.show(*Gtk::make_managed<app::ConcreteCatalogueScreen>(rig.container(), router));
          rig.window.resize(1000, 1200);
        },
        [&] { return rig.shows("catalogue-customers"); });
    // The rig and its server are destroyed at the end of this block, so tasks still running
    // detached are given time to finish first.
    ui_test::pumpUntil([] { return fw::detachedTasksRunning() == 0; });
  } catch (const std::exception& e) {
    std::cerr << "plan screen demo: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
