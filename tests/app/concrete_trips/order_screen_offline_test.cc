// The order screen over a real offline store with both concrete scopes ready and no
// server to reach: a trip advance and the order's cancellation are queued and shown at
// once; duplicating, which needs the server, says that it could not save.
#include <gtest/gtest.h>

#include <atomic>

#include "app/concrete_trips/stored_concrete_rig.h"
#include "components/fleet_form_input.h"
#include "data/local/row_tables.h"
#include "data/local/scopes.h"
#include "data/sync/outbox_table.h"
#include "features/concrete_trips/delivery_sheet.h"
#include "features/concrete_trips/order_screen.h"
#include "features/concrete_trips/order_screen_hooks.h"

namespace {

fw::Task<void> sheetClosed(fw::Task<std::any> showing) { co_await std::move(showing); }

// Offline, on the order's page.
struct StoredOrderRig : storedconcrete::StoredConcreteRig {
  StoredOrderRig()
      : StoredConcreteRig({"planning.manage", "planning.schedule", "deliveries.allocate", "deliveries.execute"},
                          {"/more/plan/:id"}, "/more/plan/o1", true) {}
};

}  // namespace

TEST(OrderScreenOffline, WritesAreQueuedAndShownAtOnce) {
  StoredOrderRig rig;
  rig.openStore();
  // Today, so that the copy's date picker starts on a day it offers.
  const std::string today = Glib::DateTime::create_now_local().format("%Y-%m-%d").raw();
  rig.putOrder(today);
  rig.putServerRow("concreteTrips", fw::Json{{"id", "t1"},
                                             {"requestId", "o1"},
                                             {"tripNumber", 1},
                                             {"status", "planned"},
                                             {"plannedVolumeM3", 8},
                                             {"vehicleId", "v1"}});
  rig.markReady("concreteOrders");
  rig.markReady("concreteTrips");
  auto& screen = rig.show(*Gtk::make_managed<app::ConcreteOrderScreen>(rig.container(), *rig.router, "o1"), 900, 1000);
  ASSERT_TRUE(rig.waitShown("delivery-card-t1"));
  EXPECT_EQ(rig.labelText("order-status"), "Approved");

  app::ConcreteTrip trip;
  trip.id = "t1";
  trip.requestId = "o1";
  trip.status = "planned";
  trip.plannedVolumeM3 = 8;
  screen.onTripAction(trip, "status:loading");
  ASSERT_TRUE(rig.waitFor([&] { return rig.snack() == "Saved."; }));
  EXPECT_EQ(rig.outboxCount(), 1);
  ASSERT_TRUE(rig.waitFor([&] { return rig.labelText("delivery-status") == "Loading"; }));

  screen.onOrderAction("cancel");
  ASSERT_TRUE(rig.waitShown("order-cancel-dialog"));
  rig.findAs<app::FleetFormInput>("order-cancel")->setText(" Site closed ");
  ASSERT_TRUE(rig.press("order-cancel-save"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.snack() == "Order cancelled."; }));
  EXPECT_EQ(rig.outboxCount(), 2);
  ASSERT_TRUE(rig.waitFor([&] { return rig.labelText("order-status") == "Cancelled"; }));

  // Duplicating always needs the server.
  screen.onOrderAction("duplicate");
  ASSERT_TRUE(rig.waitShown("order-duplicate-day"));
  ASSERT_TRUE(rig.press("day-dialog-ok"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.snack() == "Could not save. Check the values and retry."; }));
  EXPECT_EQ(rig.outboxCount(), 2);
  EXPECT_EQ(rig.router->location().path(), "/more/plan/o1");
}

namespace {

// The planner's decision without its dialog: approve for the 15th from 06:45 UTC.
fw::Task<std::optional<app::PlanningDecision>> approvedForTheFifteenth() {
  app::PlanningDecision decision;
  decision.approve = true;
  decision.confirmedDate = "2026-03-15";
  decision.confirmedWindowStart = Glib::DateTime::create_utc(2026, 3, 15, 6, 45, 0);
  co_return decision;
}

}  // namespace

// Approving an order whose row the store holds is queued like its cancellation: the
// outbox gets the approval's body, and the order reads approved at once.
TEST(OrderScreenOffline, AnApprovalIsQueuedWhileTheOrderIsHeld) {
  StoredOrderRig rig;
  rig.extraOverrides.push_back(app::planningDecisionProvider.overrideWithValue(app::PlanningDecisionOpener(
      [](Gtk::Widget&, fw::ProviderContainer&, app::ConcreteOrder) { return approvedForTheFifteenth(); })));
  rig.openStore();
  rig.putServerRow("concreteOrders", fw::Json{{"id", "o1"},
                                              {"organizationId", shared_data::kOrg},
                                              {"requestNumber", "CR-9"},
                                              {"deliveryDate", "2026-03-14"},
                                              {"status", "pending"},
                                              {"requestedVolumeM3", 16}});
  rig.markReady("concreteOrders");
  rig.markReady("concreteTrips");
  rig.show(*Gtk::make_managed<app::ConcreteOrderScreen>(rig.container(), *rig.router, "o1"), 900, 1000);
  ASSERT_TRUE(rig.waitShown("plan-approve"));
  ASSERT_TRUE(rig.press("plan-approve"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.snack() == "Saved."; }));
  const std::vector<app::OutboxEntry> queued = rig.onStore(app::OutboxTable::all);
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].op, "action");
  EXPECT_EQ(queued[0].path, "/concrete-requests/o1/approve");
  EXPECT_EQ(queued[0].body, R"({"confirmedDate":"2026-03-15","confirmedWindowStart":"2026-03-15T06:45:00.000Z"})");
  const fw::Json row = rig.row("concreteOrders", "o1")->data;
  EXPECT_EQ(row.at("status"), "scheduled");
  EXPECT_EQ(row.at("confirmedDate"), "2026-03-15T00:00:00.000Z");
  EXPECT_EQ(row.at("confirmedWindowStart"), "2026-03-15T06:45:00.000Z");
  // The scope's change reloads the page from the store: approved, the banner gone.
  ASSERT_TRUE(rig.waitFor([&] { return rig.labelText("order-status") == "Approved"; }));
  EXPECT_FALSE(rig.shows("plan-approve"));
}

TEST(DeliverySheetOffline, ANewTripIsQueuedWithTheTrucksUnreachable) {
  StoredOrderRig rig;
  rig.openStore();
  rig.putOrder("2026-03-14");
  rig.markReady("concreteOrders");
  rig.markReady("concreteTrips");
  app::ConcreteOrder order;
  order.id = "o1";
  order.deliveryDate = "2026-03-14";
  order.aggregates.unallocatedVolumeM3 = 16;
  auto& page = rig.show(*Gtk::make_managed<Gtk::Label>("order"), 900, 1000);
  fw::spawn(sheetClosed(app::showDeliverySheet(page, rig.container(), order)), "sheet: ");
  ASSERT_TRUE(rig.waitShown(app::DeliverySheet::kKey));
  // The trucks always come from the server: without it, the error view stands in their
  // place and the rest of the form still works.
  ASSERT_TRUE(rig.waitShown("live-error"));
  rig.findAs<fw::ui::TextField>("delivery-quantity")->setText("7,5");
  ASSERT_TRUE(rig.press("delivery-save"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.snack() == "Saved."; }));
  EXPECT_TRUE(rig.waitFor([&] { return rig.find(app::DeliverySheet::kKey) == nullptr; }));
  EXPECT_EQ(rig.outboxCount(), 1);
  // The new trip is the order's at once, from the local rows.
  const app::PlanOrderDetail detail = rig.settled(app::planOrderProvider("o1"));
  ASSERT_EQ(detail.trips.size(), 1u);
  EXPECT_EQ(detail.trips[0].plannedVolumeM3, 7.5);
}

// Online over the store, the refresh button brings the server's changes: a trip moved
// on the server shows its new status without waiting for the next run.
TEST(OrderScreenOnline, RefreshBringsTheServersChanges) {
  storedconcrete::StoredConcreteRig rig({"planning.manage", "deliveries.execute"}, {"/more/plan/:id"}, "/more/plan/o1",
                                        false);
  std::atomic<bool> moved = false;
  rig.server.on("GET", "/api/v1/sync/changes", [&moved](const testsupport::RecordedRequest&) {
    fw::Json changes = fw::Json::array();
    if (moved)
      changes.push_back({{"scope", "concreteTrips"},
                         {"row",
                          {{"id", "t1"},
                           {"requestId", "o1"},
                           {"tripNumber", 1},
                           {"status", "loading"},
                           {"plannedVolumeM3", 8},
                           {"version", 2}}}});
    return testsupport::LoopbackReply::json(200, fw::Json{{"cursor", moved ? "6" : "5"}, {"changes", changes}}.dump());
  });
  rig.openStore();
  rig.putOrder("2026-03-14");
  rig.putServerRow("concreteTrips", fw::Json{{"id", "t1"},
                                             {"requestId", "o1"},
                                             {"tripNumber", 1},
                                             {"status", "planned"},
                                             {"plannedVolumeM3", 8},
                                             {"version", 1}});
  for (const app::SyncScope& scope : app::Scopes::pulledScopes) rig.markReady(std::string(scope.name));
  rig.onStore([](fw::Connection& c) { app::RowTables::writeMeta(c, "cursor", "5"); });
  rig.show(*Gtk::make_managed<app::ConcreteOrderScreen>(rig.container(), *rig.router, "o1"), 900, 1000);
  ASSERT_TRUE(rig.waitFor([&] { return rig.labelText("delivery-status") == "Planned"; }));
  ASSERT_TRUE(rig.waitFor([] { return fw::detachedTasksRunning() == 0; }));
  const std::size_t asked = rig.requestsTo("GET", "/api/v1/sync/changes").size();

  moved = true;
  ASSERT_TRUE(rig.press("order-refresh"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.labelText("delivery-status") == "Loading"; }));
  EXPECT_EQ(rig.requestsTo("GET", "/api/v1/sync/changes").size(), asked + 1);
}

// The user reads the sixth of ten trips when the server's change of the first comes in
// with a synchronisation: the page shows the change and stays where the user was.
TEST(OrderScreenOnline, AnUpdateKeepsThePageWhereTheUserReads) {
  storedconcrete::StoredConcreteRig rig({"planning.manage", "deliveries.execute"}, {"/more/plan/:id"}, "/more/plan/o1",
                                        false);
  const auto trip = [](int number, const char* status, int version) {
    return fw::Json{{"id", "t" + std::to_string(number)},
                    {"requestId", "o1"},
                    {"tripNumber", number},
                    {"status", status},
                    {"plannedVolumeM3", 8},
                    {"version", version}};
  };
  std::atomic<bool> moved = false;
  rig.server.on("GET", "/api/v1/sync/changes", [&](const testsupport::RecordedRequest&) {
    fw::Json changes = fw::Json::array();
    if (moved) changes.push_back({{"scope", "concreteTrips"}, {"row", trip(1, "loading", 2)}});
    return testsupport::LoopbackReply::json(200, fw::Json{{"cursor", moved ? "6" : "5"}, {"changes", changes}}.dump());
  });
  rig.openStore();
  rig.putOrder("2026-03-14");
  for (int number = 1; number <= 10; ++number) rig.putServerRow("concreteTrips", trip(number, "planned", 1));
  for (const app::SyncScope& scope : app::Scopes::pulledScopes) rig.markReady(std::string(scope.name));
  rig.onStore([](fw::Connection& c) { app::RowTables::writeMeta(c, "cursor", "5"); });
  rig.show(*Gtk::make_managed<app::ConcreteOrderScreen>(rig.container(), *rig.router, "o1"), 900, 700);
  ASSERT_TRUE(rig.waitFor([&] { return rig.labelText("delivery-status") == "Planned"; }));
  ASSERT_TRUE(rig.waitFor([] { return fw::detachedTasksRunning() == 0; }));
  const auto body = [&] { return rig.findAs<Gtk::ScrolledWindow>("order-body"); };
  ASSERT_TRUE(rig.waitFor([&] {
    auto* page = body();
    return page && page->get_vadjustment()->get_upper() - page->get_vadjustment()->get_page_size() > 600;
  }));
  body()->get_vadjustment()->set_value(600);
  ui_test::pumpPending();

  moved = true;
  ASSERT_TRUE(rig.press("order-refresh"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.labelText("delivery-status") == "Loading"; }));
  ASSERT_TRUE(rig.waitFor([] { return fw::detachedTasksRunning() == 0; }));
  // The new page is put back once it is laid out that tall.
  EXPECT_TRUE(rig.waitFor([&] { return body() && body()->get_vadjustment()->get_value() == 600; }))
      << "scrolled to " << (body() ? body()->get_vadjustment()->get_value() : -1);
}
