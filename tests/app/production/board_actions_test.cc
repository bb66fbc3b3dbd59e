// The production board's actions under Xvfb over a loopback server: a trip step, the
// diversion with its over-allocation dialog, the split dialog, the quick delivery note
// with and without the offline store, and the busy flag against the 30 s reload.
#include <gtest/gtest.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/togglebutton.h>
#include <ui/dropdown.h>

#include "app/production/board_screen_rig.h"
#include "data/sync/outbox_table.h"

using namespace board_screen_test;

namespace {

// Order own has 32 m³ requested and 10 already planned, so 22 m³ are left: the split previews and
// the quick note below are worked out from that 22. Its one trip, t1, is the truck that the
// diversion tests send away. o2 takes it and carries the same mix m1.
const char* const kDay = R"({
  "orders": [
    {"id": "own", "requestNumber": "R-1", "customer": "ACME", "isOpen": true, "requestedVolumeM3": 32,
     "plannedM3": 10, "mix": {"id": "m1", "code": "B30"}},
    {"id": "o2", "requestNumber": "R-2", "customer": "Cosider", "isOpen": true, "requestedVolumeM3": 20,
     "mix": {"id": "m1", "code": "B30"}}],
  "trips": [{"id": "t1", "orderId": "own", "status": "planned", "mixId": "m1", "plannedVolumeM3": 8,
             "mix": {"code": "B30"}}]})";

const char* const kDivertPath = "/api/v1/concrete-trips/t1/divert";

// Opens the diversion of t1 and sends it to o2 for a reason.
void divertToSecondOrder(BoardScreenRig& rig) {
  // A failed ASSERT leaves this helper only, not the test that called it: the test then goes on
  // and fails at its own next wait.
  ASSERT_TRUE(rig.press("prod-divert-t1"));
  ASSERT_TRUE(rig.waitShown("div-to-o2"));
  ASSERT_TRUE(rig.press("div-to-o2"));
  // The reason has to be chosen before sending, since its English text, "Site not ready", is part
  // of the body that the tests compare. The pump lets whatever the toggle queued run before
  // div-send is pressed.
  rig.findAs<Gtk::ToggleButton>("div-reason-divReasonNotReady")->set_active(true);
  ui_test::pumpPending();
  ASSERT_TRUE(rig.press("div-send"));
}

// Comparing the whole returned list checks the number of requests, their order and their content
// at once. No request gives an empty list.
std::vector<std::string> bodiesOf(const BoardScreenRig& rig, const std::string& method, const std::string& path) {
  std::vector<std::string> bodies;
  for (const RecordedRequest& r : rig.requestsTo(method, path)) bodies.push_back(r.body);
  return bodies;
}

// Needs a server that answers /api/v1/concrete-trucks with kTrucks, because v1 is chosen by id.
// The wait is there because that list arrives only after the dialog has been asked for.
void chooseTruck(BoardScreenRig& rig) {
  ASSERT_TRUE(rig.waitShown("qbl-truck"));
  rig.findAs<Gtk::ComboBoxText>("qbl-truck")->set_active_id("v1");
  ui_test::pumpPending();
  ASSERT_TRUE(rig.press("qbl-confirm"));
}

// The capacity of 8 is below the 22 m³ left on order own, and 8 is the planned volume that the
// quick note then sends.
const char* const kTrucks = R"({"trucks": [{"id": "v1", "name": "Toupie 1", "capacityM3": 8}]})";

}  // namespace

TEST(ProductionBoardActions, ATripStepIsSentAndTheDayReloads) {
  BoardScreenRig rig({"deliveries.execute"}, "en", false, kDay);
  rig.server.on("POST", "/api/v1/concrete-trips/t1/status", LoopbackReply::json(200, "{}"));
  rig.open();
  ASSERT_TRUE(rig.loaded());
  ASSERT_TRUE(rig.press("prod-next-t1"));
  // Opening the board makes the first request for 2025-03-04, so a count of two means that the
  // step caused a reload.
  ASSERT_TRUE(rig.waitFor([&] { return rig.dayRequests("2025-03-04") == 2u; }));
  EXPECT_EQ(bodiesOf(rig, "POST", "/api/v1/concrete-trips/t1/status"), std::vector<std::string>{R"({"to":"loading"})"});
  // Waited for and not checked at once: the server counts the reload as soon as it is asked, which
  // can be before the screen has dealt with the answer.
  ASSERT_TRUE(rig.waitFor([&] { return !rig.screen->busy(); }));
}

TEST(ProductionBoardActions, AFailedStepSaysSoAndLeavesTheDay) {
  BoardScreenRig rig({"deliveries.execute"}, "en", false, kDay);
  // The reply carries a message, "No", and the test expects the general sentence in its place. The
  // diversion below does the opposite and shows the server's message when there is one.
  rig.server.on("POST", "/api/v1/concrete-trips/t1/status", LoopbackReply::json(409, R"({"message": "No"})"));
  rig.open();
  ASSERT_TRUE(rig.loaded());
  ASSERT_TRUE(rig.press("prod-next-t1"));
  // The snack marks the end of a failed step, as no second day request comes to wait for.
  ASSERT_TRUE(rig.waitFor([&] { return !rig.snack().empty(); }));
  EXPECT_EQ(rig.snack(), "The action failed. Pull to refresh and retry.") << "the error itself is not shown";
  EXPECT_FALSE(rig.screen->busy());
  EXPECT_EQ(rig.dayRequests("2025-03-04"), 1u);
}

TEST(ProductionBoardActions, TheDiversionAndItsOverAllocationDialog) {
  // The overrideable flag in a 409 is what makes the screen ask instead of reporting a refusal.
  // The message becomes the dialog's text.
  const LoopbackReply overAllocated = LoopbackReply::json(409, R"({"overrideable": true, "message": "Full"})");
  struct Case {
    const char* name;
    // One reply for each POST, in order, so a case that retries lists two.
    std::vector<LoopbackReply> replies;
    const char* answer;  // the dialog's button, when it asks
    // The expected requests, oldest first. An empty snack below means that nothing is shown.
    std::vector<std::string> bodies;
    const char* snack;
  };
  const std::string first = R"({"toRequestId":"o2","reason":"Site not ready"})";
  // The retry repeats the same order and reason and adds acceptOverAllocation. The first attempt
  // never carries that key, so the server gets the chance to object.
  const std::string anyway = R"({"toRequestId":"o2","reason":"Site not ready","acceptOverAllocation":true})";
  // In "refused again" the first POST meets the overrideable 409, the dialog is answered yes, and
  // the second POST gets a 409 without the flag: that one is final and its message, "Still full",
  // is shown with no second dialog. The 500 has an error key but no message, so the general
  // sentence stands in.
  const std::vector<Case> cases = {
      {"sent", {LoopbackReply::json(200, "{}")}, nullptr, {first}, "Truck sent to R-2. Reprint the delivery note."},
      {"sent anyway",
       {overAllocated, LoopbackReply::json(200, "{}")},
       "div-over-yes",
       {first, anyway},
       "Truck sent to R-2. Reprint the delivery note."},
      {"refused again",
       {overAllocated, LoopbackReply::json(409, R"({"message": "Still full"})")},
       "div-over-yes",
       {first, anyway},
       "Still full"},
      {"declined", {overAllocated}, "div-over-no", {first}, ""},
      {"refused", {LoopbackReply::json(422, R"({"message": "Wrong mix"})")}, nullptr, {first}, "Wrong mix"},
      {"refused without a message",
       {LoopbackReply::json(500, R"({"error": "x"})")},
       nullptr,
       {first},
       "The action failed. Pull to refresh and retry."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each case, so request counts, the snack and the reply sequence start afresh.
    BoardScreenRig rig({"planning.schedule"}, "en", false, kDay);
    rig.server.on("POST", kDivertPath, testsupport::LoopbackServer::sequence(c.replies));
    rig.open();
    ASSERT_TRUE(rig.loaded());
    divertToSecondOrder(rig);
    if (c.answer) {
      ASSERT_TRUE(rig.waitShown("div-over"));
      EXPECT_EQ(rig.text("div-over-title"), "This order is already fully planned");
      EXPECT_EQ(rig.text("div-over-message"), "Full");
      // The action is not over while the dialog waits for its answer, which is what holds back the
      // timed reload tested at the end.
      EXPECT_TRUE(rig.screen->busy());
      ASSERT_TRUE(rig.press(c.answer));
    }
    // The day is asked for again however the diversion ends, even when it is declined or refused:
    // one request from opening and one from here. A failed trip step, by contrast, leaves the
    // count at one.
    ASSERT_TRUE(rig.waitFor([&] { return rig.dayRequests("2025-03-04") == 2u && !rig.screen->busy(); }));
    EXPECT_EQ(bodiesOf(rig, "POST", kDivertPath), c.bodies);
    EXPECT_EQ(rig.snack(), c.snack);
    // The lookup comes first, so a dialog that has been taken down counts as not shown.
    EXPECT_FALSE(rig.find("div-over") && rig.shows("div-over")) << "asked once";
  }
}

TEST(ProductionBoardActions, TheSplitDialogPreviewsAndSendsTheFirstTruckOnTheDaysClock) {
  BoardScreenRig rig({"deliveries.allocate"}, "en", false, kDay);
  rig.server.on("POST", "/api/v1/concrete-requests/own/split", LoopbackReply::json(200, "{}"));
  rig.open();
  ASSERT_TRUE(rig.loaded());
  ASSERT_TRUE(rig.press("prod-split-own"));
  ASSERT_TRUE(rig.waitShown("prod-split-dialog"));
  // 32 requested less 10 planned leaves 22: two loads of 10 and a last one of 2.
  EXPECT_EQ(rig.text("prod-split-preview"), "3 trucks: 2 \u00D7 10 m\u00B3 + 2 m\u00B3");
  // The time sits between U+2066 and U+2069, the marks that keep it left to right inside Arabic
  // text. 07:30 is what the dialog proposes when the order has no first delivery.
  EXPECT_EQ(rig.findAs<Gtk::Button>("prod-split-first")->get_label(), "\u206607:30\u2069") << "no first delivery";
  rig.findAs<fw::ui::Dropdown>("prod-split-capacity")->setSelected("8");
  ui_test::pumpPending();
  // Still 22 m³: two loads of 8 make 16, and 6 are left for the third truck.
  EXPECT_EQ(rig.text("prod-split-preview"), "3 trucks: 2 \u00D7 8 m\u00B3 + 6 m\u00B3");
  rig.findAs<fw::ui::Dropdown>("prod-split-cadence")->setSelected("40");
  ASSERT_TRUE(rig.press("prod-split-generate"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.dayRequests("2025-03-04") == 2u; }));
  // The 07:30 on the button leaves as 06:30 UTC, the day's clock being one hour ahead here. The
  // capacity chosen as the text "8" is sent as a number, and the cadence as whole minutes.
  EXPECT_EQ(
      bodiesOf(rig, "POST", "/api/v1/concrete-requests/own/split"),
      std::vector<std::string>{R"({"capacityM3":8.0,"firstAt":"2025-03-04T06:30:00.000Z","intervalMinutes":40})"});
}

TEST(ProductionBoardActions, DismissingTheSplitDialogSendsNothing) {
  BoardScreenRig rig({"deliveries.allocate"}, "en", false, kDay);
  rig.open();
  ASSERT_TRUE(rig.loaded());
  ASSERT_TRUE(rig.press("prod-split-own"));
  ASSERT_TRUE(rig.press("prod-split-cancel"));
  // There is no request to wait for, so the pump gives a wrongly queued one its chance to start
  // before the list is checked.
  ui_test::pumpPending();
  EXPECT_TRUE(rig.requestsTo("POST", "/api/v1/concrete-requests/own/split").empty());
  EXPECT_FALSE(rig.screen->busy());
}

TEST(ProductionBoardActions, TheQuickNoteOnlineByRight) {
  struct Case {
    const char* name;
    std::vector<std::string> rights;
    LoopbackReply created;
    // The status route is served in each case, so zero moves means that the client never asked,
    // not that the server refused.
    LoopbackReply moved;
    std::size_t moves;
    std::string location;
    const char* snack;
  };
  const LoopbackReply trip = LoopbackReply::json(201, R"({"trip": {"id": "srv-1", "status": "planned"}})");
  const LoopbackReply ok = LoopbackReply::json(200, R"({"trip": {"id": "srv-1", "status": "loading"}})");
  // Creating the trip takes deliveries.allocate. Moving it to loading and opening its note also
  // takes deliveries.load or deliveries.execute, so the planner stays at /home. When the move is
  // refused the trip exists all the same, and its note opens with the snack. A 201 without a trip
  // id leaves nothing to move or to open.
  const std::vector<Case> cases = {
      {"operator", {"deliveries.allocate", "deliveries.load"}, trip, ok, 1, "/more/plan/trip/srv-1/note", ""},
      {"planner only", {"deliveries.allocate"}, trip, ok, 0, "/home", ""},
      {"move refused",
       {"deliveries.allocate", "deliveries.execute"},
       trip,
       LoopbackReply::json(409, "{}"),
       1,
       "/more/plan/trip/srv-1/note",
       "The action failed. Pull to refresh and retry."},
      {"no trip id", {"deliveries.allocate", "deliveries.execute"}, LoopbackReply::json(201, "{}"), ok, 0, "/home", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoardScreenRig rig(c.rights, "en", false, kDay);
    rig.server.on("GET", "/api/v1/concrete-trucks", LoopbackReply::json(200, kTrucks));
    rig.server.on("POST", "/api/v1/concrete-requests/own/trips", c.created);
    rig.server.on("POST", "/api/v1/concrete-trips/srv-1/status", c.moved);
    rig.open();
    ASSERT_TRUE(rig.loaded());
    ASSERT_TRUE(rig.press("prod-quick-bl-own"));
    chooseTruck(rig);
    // Once the creation has been seen at the server, the wait for busy to clear below can only
    // mean the end of the action, not a moment before it began.
    ASSERT_TRUE(
        rig.waitFor([&] { return rig.requestsTo("POST", "/api/v1/concrete-requests/own/trips").size() == 1u; }));
    ASSERT_TRUE(rig.waitFor([&] { return !rig.screen->busy(); }));
    ui_test::pumpPending();
    const auto created = rig.requestsTo("POST", "/api/v1/concrete-requests/own/trips");
    const Json body = Json::parse(created[0].body);
    EXPECT_EQ(body.at("plannedVolumeM3"), 8.0);
    EXPECT_EQ(body.at("vehicleId"), "v1");
    // The creation says nothing of the status: the step to loading is a request of its own, which
    // can fail without losing the trip.
    EXPECT_FALSE(body.contains("status"));
    EXPECT_EQ(rig.requestsTo("POST", "/api/v1/concrete-trips/srv-1/status").size(), c.moves);
    // With no move expected the list is empty, and reading its first element would be undefined.
    if (c.moves) {
      EXPECT_EQ(rig.requestsTo("POST", "/api/v1/concrete-trips/srv-1/status")[0].body, R"({"to":"loading"})");
    }
    EXPECT_EQ(rig.router->location().path(), c.location);
    EXPECT_EQ(rig.snack(), c.snack);
  }
}

TEST(ProductionBoardActions, TheQuickNoteWithTheStoreOpenIsQueuedAndReachesTheServerInOrder) {
  BoardScreenRig rig({"deliveries.allocate", "deliveries.execute"}, "en", true, kDay);
  rig.server.on("GET", "/api/v1/concrete-trucks", LoopbackReply::json(200, kTrucks));
  // Shared with the handler, which keeps its own reference: the test turns the server from 503 to
  // accepting without registering the route again.
  auto open = std::make_shared<bool>(false);
  rig.server.on("POST", "/api/v1/concrete-requests/own/trips", [open](const RecordedRequest&) {
    if (!*open) return LoopbackReply::json(503, R"({"message": "Maintenance"})");
    return LoopbackReply::json(
        201, R"({"trip": {"id": "srv-t1", "requestId": "own", "status": "planned", "version": 1}, "aggregates": {}})");
  });
  // Served only under the server's id. The step was queued when the trip had just a local id, so
  // it has to be readdressed once the creation has been answered.
  rig.server.on("POST", "/api/v1/concrete-trips/srv-t1/status",
                LoopbackReply::json(200, R"({"trip": {"id": "srv-t1", "requestId": "own", "status": "loading",)"
                                         R"( "version": 2}, "aggregates": {}})"));
  // The store is opened, marked ready and given the order before the screen opens, so the quick
  // note takes the queued path from the start.
  rig.openStore();
  rig.markReady("concreteOrders");
  rig.markReady("concreteTrips");
  rig.putServerRow(
      "concreteOrders",
      Json{{"id", "own"}, {"deliveryDate", "2025-03-04"}, {"status", "scheduled"}, {"requestedVolumeM3", 32}});
  rig.open();
  ASSERT_TRUE(rig.loaded());
  ASSERT_TRUE(rig.press("prod-quick-bl-own"));
  chooseTruck(rig);
  // rfind with position 0 only tries the start of the path, which makes this a test of the prefix
  // whatever the trip's id is.
  ASSERT_TRUE(rig.waitFor([&] { return rig.router->location().path().rfind("/more/plan/trip/", 0) == 0; }));
  const std::string localNote = rig.router->location().path();
  EXPECT_NE(localNote, "/more/plan/trip/srv-t1/note") << "the note opens on the queued trip";
  EXPECT_EQ(rig.snack(), "");
  // The server still answers 503, so the creation and the step behind it must both stay in the
  // outbox.
  rig.run(rig.engine->sync());
  ASSERT_EQ(rig.onStore(app::OutboxTable::all).size(), 2u);
  // Drops the refused attempts, so the POSTs listed below belong to the second sync alone.
  rig.server.clearRequests();

  *open = true;
  rig.run(rig.engine->sync(true));
  // Only POSTs are kept, since a sync may also read. Their order matters: the step's path holds an
  // id that exists only after the creation.
  std::vector<std::string> posts;
  for (const RecordedRequest& r : rig.server.requests())
    if (r.method == "POST") posts.push_back(r.path);
  EXPECT_EQ(posts,
            (std::vector<std::string>{"/api/v1/concrete-requests/own/trips", "/api/v1/concrete-trips/srv-t1/status"}));
  const auto moved = rig.requestsTo("POST", "/api/v1/concrete-trips/srv-t1/status");
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(Json::parse(moved[0].body).at("to"), "loading");
  // The note number is made on the client, as no reply here contains one. A missing number reads
  // as an empty string, which has no "BL-" at its start and fails.
  EXPECT_EQ(Json::parse(moved[0].body).value("deliveryNoteNumber", "").rfind("BL-", 0), 0u) << moved[0].body;
}

TEST(ProductionBoardTimer, NoReloadWhileBusyAndTheDayChosenAtTheEndIsReloaded) {
  BoardScreenRig rig({"planning.schedule"}, "en", false, kDay);
  rig.server.on("POST", kDivertPath, LoopbackReply::json(409, R"({"overrideable": true})"));
  rig.open();
  ASSERT_TRUE(rig.loaded());
  divertToSecondOrder(rig);
  ASSERT_TRUE(rig.waitShown("div-over"));
  ASSERT_TRUE(rig.screen->busy());
  // The button is looked up at each turn, because a redrawn card may replace it.
  ASSERT_TRUE(rig.waitFor([&] { return rig.find("prod-divert-t1") && !rig.enabled("prod-divert-t1"); }))
      << "every action control is off while busy";
  // The rig's clock moves only by hand, so one full reload period passes here without waiting.
  rig.clock.advance(std::chrono::seconds(30));
  ui_test::pumpPending();
  EXPECT_EQ(rig.dayRequests("2025-03-04"), 1u) << "no reload while busy";
  // The day changes while the dialog asks: the next day is the one reloaded at the end.
  rig.screen->nextDay();
  // Choosing another day loads it at once even while busy: only the timed reload is held back.
  ASSERT_TRUE(rig.waitFor([&] { return rig.dayRequests("2025-03-05") == 1u; }));
  ASSERT_TRUE(rig.press("div-over-no"));
  // One request came from changing the day and the second from the end of the action. The old day
  // stays at one, so the end reads the day chosen now and not the one on which the action began.
  ASSERT_TRUE(rig.waitFor([&] { return !rig.screen->busy() && rig.dayRequests("2025-03-05") == 2u; }));
  EXPECT_EQ(rig.dayRequests("2025-03-04"), 1u);
  EXPECT_EQ(rig.snack(), "") << "declining shows nothing";
  rig.clock.advance(std::chrono::seconds(30));
  ASSERT_TRUE(rig.waitFor([&] { return rig.dayRequests("2025-03-05") == 3u; })) << "the first tick after reloads";
}
