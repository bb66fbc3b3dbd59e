// The concrete order screen under Xvfb against a loopback server: the approval banner and
// the add button, the order menu, the appointment lines, an order without trips, each
// trip action with what it sends and refreshes, the confirmation with the discharge time
// limit, duplicating and cancelling the order.
#include <gtest/gtest.h>
#include <gtkmm/textview.h>
#include <router/router.h>

#include "app/concrete_trips/concrete_trips_rig.h"
#include "app/support/label_pages.h"
#include "components/fleet_form_input.h"
#include "features/concrete_trips/order_screen.h"
#include "features/concrete_trips/order_screen_hooks.h"
#include "features/lab/confirm_delivery_with_quality.h"

using namespace concretetrips;

namespace {

const char* const kWrite = R"({"trip":{"id":"t1"},"aggregates":{}})";

Json orderJson(const std::string& status) {
  return Json{{"id", "o1"},
              {"requestNumber", "CR-7"},
              {"status", status},
              {"requestedVolumeM3", 24},
              {"deliveryDate", "2026-03-14"},
              {"customer", {{"id", "c1"}, {"name", "Sotravo"}, {"phone", " 0550 12 34 56 "}}},
              {"mix", {{"id", "m1"}, {"code", "B25"}, {"name", "Béton 25"}}}};
}

Json tripJson(const std::string& id, const std::string& status, bool withVehicle = true) {
  Json trip{{"id", id}, {"requestId", "o1"}, {"tripNumber", 1}, {"status", status}, {"plannedVolumeM3", 8}};
  if (withVehicle) trip["vehicleId"] = "v/1";
  if (status == "delivered") trip["deliveredVolumeM3"] = 7.5;
  return trip;
}

fw::Task<std::optional<app::CancelDelivered>> proofGiven(Gtk::Widget&, fw::ProviderContainer&, app::ConcreteTrip) {
  co_return app::CancelDelivered{"Refused on site", {"m-1", "m-2"}};
}

class OrderRig : public TripsRig {
 public:
  explicit OrderRig(std::vector<std::string> rights = {"planning.manage", "planning.schedule", "deliveries.allocate",
                                                       "deliveries.execute", "deliveries.correct", "gps.history.read"})
      : TripsRig(std::move(rights)) {
    router = std::make_unique<fw::Router>(
        apptest::labelPages({"/home", "/more/plan/:id", "/more/plan/trip/:tripId/media", "/more/plan/trip/:tripId/note",
                             "/vehicles/:id/live", "/trips/playback"},
                            "/home"));
    router->push("/more/plan/o1");
    h.server.on("GET", "/api/v1/concrete-requests/o1", [d = detail, s = detailStatus](const RecordedRequest&) {
      return *s == 200 ? LoopbackReply::json(200, d->dump())
                       : LoopbackReply::json(*s, R"({"message": "Concrete request not found"})");
    });
    h.server.on("GET", "/api/v1/concrete-trips/t1/history", LoopbackReply::json(200, R"({"history":[]})"));
    for (const char* tail : {"/status", "/confirm", "/cancel", "/correct", "/cancel-delivered"})
      h.server.on("POST", std::string("/api/v1/concrete-trips/t1") + tail, [r = replies](const RecordedRequest&) {
        if (r->empty()) return LoopbackReply::json(200, kWrite);
        LoopbackReply reply = r->front();
        r->erase(r->begin());
        return reply;
      });
  }
  ~OrderRig() { close(); }

  void order(const std::string& status, Json trips = Json::array(), Json extra = Json::object()) {
    Json request = orderJson(status);
    request.update(extra);
    *detail = Json{{"request", request}, {"trips", trips}, {"aggregates", {{"requestedVolumeM3", 24}}}};
  }
  app::ConcreteOrderScreen& open() {
    auto& screen = show(*Gtk::make_managed<app::ConcreteOrderScreen>(container(), *router, "o1"));
    waitShown("order-body");
    ui_test::pumpPending();
    return screen;
  }
  std::size_t orderReads() const { return h.server.countOf("GET", "/api/v1/concrete-requests/o1"); }
  std::vector<std::string> menuEntries() {
    std::vector<std::string> values;
    auto* menu = findAs<Gtk::MenuButton>("order-menu");
    if (!menu || !menu->get_popover()) return values;
    for (const char* value : {"history", "edit", "duplicate", "cancel"})
      if (fw::ui::findWidget(*menu->get_popover(), std::string("order-menu-") + value)) values.push_back(value);
    return values;
  }
  std::vector<RecordedRequest> writes() const {
    std::vector<RecordedRequest> found;
    for (const RecordedRequest& r : h.server.requests())
      if (r.method != "GET") found.push_back(r);
    return found;
  }
  void typeNote(const std::string& text) {
    ASSERT_TRUE(waitShown("volume-note-sheet"));
    findAs<app::FleetFormInput>("volume-note-text")->setText(text);
  }
  std::string snack() { return host.snackBars().showing() ? host.snackBars().text().raw() : ""; }
  bool idle() {
    return waitFor([] { return fw::detachedTasksRunning() == 0; });
  }

  std::shared_ptr<Json> detail = std::make_shared<Json>();
  std::shared_ptr<int> detailStatus = std::make_shared<int>(200);
  std::shared_ptr<std::vector<LoopbackReply>> replies = std::make_shared<std::vector<LoopbackReply>>();
  std::unique_ptr<fw::Router> router;
};

}  // namespace

TEST(OrderScreenRules, MenuAndAppointment) {
  app::ConcreteOrder open;
  open.status = "scheduled";
  app::ConcreteOrder closed;
  closed.status = "completed";
  using Values = std::vector<std::string>;
  EXPECT_EQ(app::orderMenuValues(open, false, true), (Values{"history", "edit", "cancel"}));
  EXPECT_EQ(app::orderMenuValues(open, true, false), (Values{"history", "edit", "duplicate", "cancel"}));
  EXPECT_EQ(app::orderMenuValues(open, false, false), (Values{"history"}));
  EXPECT_EQ(app::orderMenuValues(closed, true, true), (Values{"history", "duplicate"}));
  EXPECT_EQ(app::orderMenuValues(closed, false, true), (Values{"history"}));

  struct Appointment {
    std::optional<std::string> start;
    std::optional<std::string> date;
    const char* language;
    std::string expected;
  };
  const std::vector<Appointment> appointments = {
      {"2026-03-14T06:45:00Z", "2026-03-14", "en", "14/03/2026 07:45"},
      {"2027-01-03T09:00:00Z", std::nullopt, "fr", "03/01/2027 10:00"},
      {"2027-01-03T22:50:00Z", std::nullopt, "ar", "\u206603/01/2027 23:50\u2069"},
      {"soon", "2026-03-14", "en", "14/03/2026"},
      {std::nullopt, " 2027-01-03 ", "ar", "\u206603/01/2027\u2069"},
      {std::nullopt, "  ", "en", "—"},
      {std::nullopt, std::nullopt, "fr", "—"},
  };
  for (const Appointment& a : appointments) {
    SCOPED_TRACE(a.start.value_or("<none>") + " " + a.date.value_or("<none>") + " " + a.language);
    EXPECT_EQ(app::appointmentText(a.start, a.date, "Africa/Algiers", a.language), a.expected);
  }
  for (const char* status : {"pending", "submitted", "confirmed"}) EXPECT_TRUE(app::waitsForApproval(status));
  EXPECT_FALSE(app::waitsForApproval("scheduled"));
}

TEST(OrderScreenView, TheBannerWhileItWaitsTheAddButtonOnceApproved) {
  struct Case {
    std::string status;
    std::vector<std::string> rights;
    bool approve, waiting, add;
  };
  const std::vector<Case> cases = {
      {"confirmed", {"planning.schedule", "deliveries.allocate"}, true, false, false},
      {"pending", {"deliveries.allocate"}, false, true, false},
      {"scheduled", {"planning.schedule", "deliveries.allocate"}, false, false, true},
      {"scheduled", {"planning.schedule"}, false, false, false},
      {"completed", {"deliveries.allocate"}, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status + " " + testing::PrintToString(c.rights));
    OrderRig rig(c.rights);
    rig.order(c.status);
    rig.open();
    EXPECT_EQ(rig.shows("plan-approve"), c.approve);
    EXPECT_EQ(rig.shows("plan-waiting-approval"), c.waiting);
    EXPECT_EQ(rig.shows("plan-add-delivery"), c.add);
  }
}

TEST(OrderScreenView, AddDeliveryOpensTheSheetWithWhatIsUnallocated) {
  OrderRig rig;
  rig.h.server.on("GET", "/api/v1/concrete-trucks", LoopbackReply::json(200, R"({"trucks":[]})"));
  rig.order("scheduled");
  (*rig.detail)["aggregates"] = {{"requestedVolumeM3", 24}, {"unallocatedVolumeM3", 6.5}};
  rig.open();
  ASSERT_TRUE(rig.press("plan-add-delivery"));
  ASSERT_TRUE(rig.waitShown("delivery-quantity"));
  EXPECT_EQ(rig.findAs<fw::ui::TextField>("delivery-quantity")->text(), "6.5");
}

TEST(OrderScreenView, TheMenuByRightsAndState) {
  {
    OrderRig rig({"planning.schedule"});
    rig.order("scheduled");
    rig.open();
    EXPECT_EQ(rig.menuEntries(), (std::vector<std::string>{"history", "edit", "cancel"}));
  }
  {
    OrderRig rig({"planning.manage"});
    rig.order("cancelled");
    rig.open();
    EXPECT_EQ(rig.menuEntries(), (std::vector<std::string>{"history", "duplicate"}));
  }
}

// An order the server does not know says so, without "check your connection" nor a retry;
// an order that fails otherwise offers the retry.
TEST(OrderScreenView, AnUnknownOrderIsNotAConnectionFault) {
  for (const int status : {404, 500}) {
    SCOPED_TRACE(status);
    OrderRig rig;
    *rig.detailStatus = status;
    rig.show(*Gtk::make_managed<app::ConcreteOrderScreen>(rig.container(), *rig.router, "o1"));
    ASSERT_TRUE(rig.waitShown(status == 404 ? "live-empty-message" : "live-error-action"));
    if (status == 404) {
      EXPECT_EQ(rig.textOf("live-empty-message"), "This record does not exist, or it was removed.");
      EXPECT_FALSE(rig.shows("live-error-action"));
    }
  }
}

TEST(OrderScreenView, TheOrderCardAndAnOrderWithoutTrips) {
  OrderRig rig;
  rig.order("scheduled", Json::array(),
            {{"requester", {{"id", "u1"}, {"name", "Nadia"}}},
             {"confirmedWindowStart", "2026-03-14T06:45:00Z"},
             {"requestedStartAt", "2026-03-14T06:00:00Z"},
             {"constructionSite", {{"id", "s1"}, {"name", "Tower B"}}},
             {"pumpRequired", true},
             {"pumpType", "Boom 36"},
             {"instructions", "Call at the gate"}});
  rig.open();
  EXPECT_EQ(rig.textOf("order-status"), "Approved");
  EXPECT_EQ(rig.textOf("order-number"), "CR-7");
  EXPECT_EQ(rig.textOf("order-customer"), "Sotravo");
  EXPECT_TRUE(rig.shows("call-driver"));
  EXPECT_EQ(rig.textOf("order-summary"), "B25 · 24 m³ · 14/03/2026");
  EXPECT_EQ(rig.textOf("order-requester"), "Requested by: Nadia");
  EXPECT_EQ(rig.textOf("order-appointment"), "Accepted for: 14/03/2026 07:45");
  EXPECT_EQ(rig.textOf("order-requested-also"), "Requested for: 14/03/2026 07:00");
  EXPECT_EQ(rig.textOf("order-site"), "Tower B");
  EXPECT_EQ(rig.textOf("order-pump"), "Pump required · Boom 36");
  EXPECT_EQ(rig.textOf("order-instructions"), "Call at the gate");
  for (const char* tile : {"plan-aggregate-requested", "plan-aggregate-delivered", "plan-aggregate-in-progress",
                           "plan-aggregate-planned", "plan-aggregate-remaining", "plan-aggregate-unallocated"})
    EXPECT_TRUE(rig.shows(tile)) << tile;
  EXPECT_EQ(rig.textOf("order-deliveries-title"), "Deliveries (0)");
  EXPECT_EQ(rig.textOf("live-empty-message"), "No delivery yet. Add the first truck.");

  // The same accepted and requested time: one line.
  OrderRig same;
  same.order("scheduled", Json::array(),
             {{"confirmedWindowStart", "2026-03-14T06:45:00Z"}, {"requestedStartAt", "2026-03-14T06:45:00.000Z"}});
  same.open();
  EXPECT_EQ(same.textOf("order-appointment"), "Accepted for: 14/03/2026 07:45");
  EXPECT_FALSE(same.find("order-requested-also"));
}

TEST(OrderScreenActions, EachTripActionSendsOrOpensWhatItNames) {
  struct Case {
    const char* value;
    bool withVehicle;
    std::string status;
    std::function<void(OrderRig&)> answer;  // the sheet's answers, if one opens
    std::string sentPath;                   // "" for no write
    std::string sentBody;
    std::string location;  // where the router is after, "" for unchanged
  };
  const std::vector<Case> cases = {
      {"status:loading", true, "planned", nullptr, "/api/v1/concrete-trips/t1/status", R"({"to":"loading"})", ""},
      {"cancel", true, "planned",
       [](OrderRig& rig) {
         rig.typeNote("123456789");
         ASSERT_TRUE(rig.press("volume-note-confirm"));
         EXPECT_EQ(rig.textOf("volume-note-error"), "At least 10 characters (10)");
         rig.typeNote(" No access road ");
         ASSERT_TRUE(rig.press("volume-note-confirm"));
       },
       "/api/v1/concrete-trips/t1/cancel", R"({"reason":"No access road"})", ""},
      {"correct", true, "delivered",
       [](OrderRig& rig) {
         rig.typeNote("Weighed at the plant");
         ASSERT_TRUE(rig.waitShown("volume-note-quantity"));
         EXPECT_EQ(rig.findAs<fw::ui::TextField>("volume-note-quantity")->text(), "7.5");
         rig.findAs<fw::ui::TextField>("volume-note-quantity")->setText("0");
         ASSERT_TRUE(rig.press("volume-note-confirm"));
         EXPECT_EQ(rig.textOf("volume-note-error"), "Quantity is required");
         rig.findAs<fw::ui::TextField>("volume-note-quantity")->setText("7,25");
         ASSERT_TRUE(rig.press("volume-note-confirm"));
       },
       "/api/v1/concrete-trips/t1/correct", R"({"deliveredVolumeM3":7.25,"reason":"Weighed at the plant"})", ""},
      {"cancelDelivered", true, "delivered", nullptr, "/api/v1/concrete-trips/t1/cancel-delivered",
       R"({"reason":"Refused on site","mediaIds":["m-1","m-2"]})", ""},
      {"route", true, "planned", nullptr, "", "", "/trips/playback"},
      {"route", false, "planned", nullptr, "", "", ""},
      {"gps", true, "planned", nullptr, "", "", "/vehicles/v%2F1/live"},
      {"gps", false, "planned", nullptr, "", "", ""},
      {"media", true, "planned", nullptr, "", "", "/more/plan/trip/t1/media"},
      {"note", true, "planned", nullptr, "", "", "/more/plan/trip/t1/note"},
      {"journal", true, "planned", [](OrderRig& rig) { ASSERT_TRUE(rig.waitShown("trip-journal-sheet")); }, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + (c.withVehicle ? "" : " without a vehicle"));
    OrderRig rig;
    rig.h.extraOverrides.push_back(
        app::cancelDeliveredSheetProvider.overrideWithValue(app::CancelDeliveredOpener(&proofGiven)));
    rig.order("scheduled", Json::array({tripJson("t1", c.status, c.withVehicle)}));
    auto& screen = rig.open();
    const std::size_t reads = rig.orderReads();
    const auto trips = Json::parse(rig.detail->dump())["trips"];
    screen.onTripAction(app::ConcreteTrip::fromJson(trips[0]), c.value);
    ui_test::pumpPending();
    if (c.answer) c.answer(rig);
    if (c.sentPath.empty()) {
      ui_test::pumpPending();
      EXPECT_TRUE(rig.writes().empty());
    } else {
      ASSERT_TRUE(rig.waitFor([&] { return rig.writes().size() == 1 && rig.snack() == "Saved."; }));
      EXPECT_EQ(rig.writes()[0].path, c.sentPath);
      EXPECT_EQ(rig.writes()[0].body, c.sentBody);
      ASSERT_TRUE(rig.waitFor([&] { return rig.orderReads() == reads + 1; }));
    }
    EXPECT_EQ(rig.router->location().path(), c.location.empty() ? "/more/plan/o1" : c.location);
    if (std::string(c.value) == "route" && c.withVehicle) {
      ASSERT_NE(rig.router->location().extra<std::string>(), nullptr);
      EXPECT_EQ(*rig.router->location().extra<std::string>(), "v/1");
    }
    while (auto* layer = rig.host.topModal()) layer->close();
    EXPECT_TRUE(rig.idle());
  }
}

TEST(OrderScreenActions, ConfirmingThroughTheDischargeTimeLimit) {
  OrderRig rig;
  rig.replies->push_back(LoopbackReply::json(
      409, R"({"error":"time_limit_exceeded","message":"Too late","limitMinutes":90,"elapsedMinutes":104})"));
  rig.order("scheduled", Json::array({tripJson("t1", "arrived")}));
  auto& screen = rig.open();
  const std::size_t reads = rig.orderReads();
  screen.onTripAction(app::ConcreteTrip::fromJson(tripJson("t1", "arrived")), "confirm");
  ASSERT_TRUE(rig.waitShown("volume-note-sheet"));
  EXPECT_EQ(rig.findAs<fw::ui::TextField>("volume-note-quantity")->text(), "8.0");
  rig.findAs<fw::ui::TextField>("volume-note-quantity")->setText("7,5");
  rig.typeNote("Pumped slowly");
  ASSERT_TRUE(rig.press("volume-note-confirm"));
  ASSERT_TRUE(rig.waitShown("qc-reason-dialog"));
  EXPECT_EQ(rig.textOf("qc-reason-body"),
            "104 min since batching, limit 90 min. Explain why the concrete is still placed.");
  rig.findAs<app::FleetFormInput>("qc-reason")->setText("Pump jam");
  ASSERT_TRUE(rig.press("qc-reason-ok"));
  EXPECT_TRUE(rig.shows("qc-reason-dialog"));
  rig.findAs<app::FleetFormInput>("qc-reason")->setText("Pump jam!!");
  ASSERT_TRUE(rig.press("qc-reason-ok"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.writes().size() == 2 && rig.snack() == "Delivery confirmed."; }));
  EXPECT_EQ(rig.writes()[0].body, R"({"deliveredVolumeM3":7.5,"notes":"Pumped slowly"})");
  EXPECT_EQ(rig.writes()[1].body,
            R"({"deliveredVolumeM3":7.5,"notes":"Pumped slowly","timeLimitOverrideReason":"Pump jam!!"})");
  // The outcome of the confirmed load is asked next; skipping it still refreshes the order.
  ASSERT_TRUE(rig.waitShown("delivery-outcome-sheet"));
  ASSERT_TRUE(rig.press("qc-outcome-skip"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.orderReads() == reads + 1; }));
}

TEST(OrderScreenActions, AConfirmationRefusedOtherwiseShowsItsMessageAndRefreshesNothing) {
  OrderRig rig;
  rig.replies->push_back(LoopbackReply::json(422, R"({"message":"Trip is not on site"})"));
  rig.order("scheduled", Json::array({tripJson("t1", "arrived")}));
  auto& screen = rig.open();
  const std::size_t reads = rig.orderReads();
  screen.onTripAction(app::ConcreteTrip::fromJson(tripJson("t1", "arrived")), "confirm");
  ASSERT_TRUE(rig.waitShown("volume-note-sheet"));
  ASSERT_TRUE(rig.press("volume-note-confirm"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.snack() == "Trip is not on site"; }));
  EXPECT_TRUE(rig.idle());
  EXPECT_EQ(rig.orderReads(), reads);
  EXPECT_EQ(rig.writes().size(), 1u);
}

TEST(OrderScreenActions, DuplicatingReplacesTheRouteOnlyWithTheCopysId) {
  for (const std::string copyId : {"", "o 2"}) {
    SCOPED_TRACE(copyId);
    OrderRig rig;
    rig.h.server.on("POST", "/api/v1/concrete-requests/o1/duplicate",
                    LoopbackReply::json(201, Json{{"request", {{"id", copyId}}}}.dump()));
    // A day the picker offers: today's.
    const std::string today = Glib::DateTime::create_now_local().format("%Y-%m-%d").raw();
    rig.order("scheduled", Json::array(), {{"deliveryDate", today}});
    auto& screen = rig.open();
    screen.onOrderAction("duplicate");
    ASSERT_TRUE(rig.waitShown("order-duplicate-day"));
    ASSERT_TRUE(rig.press("day-dialog-ok"));
    ASSERT_TRUE(rig.waitFor([&] { return rig.snack() == "Order duplicated."; }));
    ASSERT_EQ(rig.writes().size(), 1u);
    EXPECT_EQ(rig.writes()[0].body, "{\"deliveryDate\":\"" + today + "\"}");
    if (copyId.empty()) {
      EXPECT_EQ(rig.router->location().path(), "/more/plan/o1");
    } else {
      EXPECT_EQ(rig.router->location().path(), "/more/plan/o%202");
      rig.router->pop();
      EXPECT_EQ(rig.router->location().path(), "/home");
    }
  }
}

TEST(OrderScreenActions, CancellingWithAnEmptyReasonSendsNoReason) {
  OrderRig rig;
  rig.h.server.on("POST", "/api/v1/concrete-requests/o1/cancel",
                  LoopbackReply::json(200, R"({"request":{"id":"o1","status":"cancelled"}})"));
  rig.order("scheduled");
  auto& screen = rig.open();
  screen.onOrderAction("cancel");
  ASSERT_TRUE(rig.waitShown("order-cancel-dialog"));
  ASSERT_TRUE(rig.press("order-cancel-save"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.snack() == "Order cancelled."; }));
  ASSERT_EQ(rig.writes().size(), 1u);
  EXPECT_EQ(rig.writes()[0].body, "{}");
}
